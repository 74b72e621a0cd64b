/*
 * Splits one send into separate library calls, runs them side by side and folds their outcomes
 * back into a single report. Calls are built first, through prepara or directly through agrega and
 * agregaAtrasadas, which write the files and queue entries in llamadas_. Then envia runs the
 * queue, resultado reads the results files the calls left, and escribeResultados turns that into
 * one file. The order of entradas_ decides the order of the outcomes, and sinNada_ carries the
 * scales that needed no call. Nothing empties the queue, so one object serves one send.
 */
#include "dispatch/EnvioPorBascula.h"

#include "dispatch/ArchivoIntercambio.h"
#include "dispatch/BibliotecaBascula.h"
#include "dispatch/ResultadosBasculas.h"
#include "platform/Errores.h"
#include "platform/FormatosRegionales.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <exception>
#include <map>
#include <thread>

namespace zelvanto {

namespace {

QString Nombres(const std::vector<EntradaBascula>& basculas)
{
    QStringList n;
    for (const EntradaBascula& b : basculas) {
        n.append(b.seccion + QStringLiteral(" (") + b.direccion() + u')');
    }
    return n.join(QStringLiteral(", "));
}

}  // namespace

QString TextoBasculaCorta(const QString& direccion)
{
    return QStringLiteral(
               "La báscula %1 tiene menos artículos que los que se le enviaron (¿se reemplazó o se borró?): recibirá "
               "todos los artículos.")
        .arg(direccion);
}

QString TextoBasculaCortaTrasCompleto(const QString& direccion, qint64 articulos, qint64 lineas)
{
    return QStringLiteral(
               "La báscula %1 tiene menos artículos tras un envío completo (%2 de %3): no le caben todos; se le "
               "enviarán solo los cambios.")
        .arg(direccion, ConMiles(articulos), ConMiles(lineas));
}

// The library and the code page are held by reference and must outlive this object; the code page
// is still used after the send, when the results are read and written.
EnvioPorBascula::EnvioPorBascula(BibliotecaBascula& biblioteca, const CodigoAnsi& codigo, QString carpeta,
                                 QString prefijo)
    : biblioteca_(biblioteca), codigo_(codigo), carpeta_(std::move(carpeta)), prefijo_(std::move(prefijo))
{
}

QString EnvioPorBascula::ruta(const QString& nombre) const
{
    return carpeta_ + u'/' + prefijo_ + nombre;
}

void EnvioPorBascula::creaCarpeta() const
{
    if (!QDir().mkpath(carpeta_)) {
        throw Error(QStringLiteral("No se pudo crear la carpeta de los envíos por báscula: ") + carpeta_, carpeta_);
    }
}

void EnvioPorBascula::escribeLista(Llamada& l, const QString& nombre)
{
    creaCarpeta();
    l.lista = ruta(nombre + QStringLiteral(".ini"));
    l.resultados = ruta(nombre + QStringLiteral("-resultados.Txt"));
    // A results file left by an earlier send under the same name would otherwise be read by
    // resultado() as this call's answer.
    QFile::remove(l.resultados);
    EscribeEntradasBasculas(l.lista, l.basculas, codigo_);
}

void EnvioPorBascula::agrega(EnvioBascula envio, const std::vector<EntradaBascula>& basculas, const QString& nombre,
                             const QString& accion, const Lineas& lineas, bool sondea)
{
    // When agrega is used without prepara, entradas_ is built here, in order of arrival. After
    // prepara the entries are already there and nothing is added, so the shop's order stands. The
    // section name is what identifies an entry.
    for (const EntradaBascula& b : basculas) {
        if (std::none_of(entradas_.begin(), entradas_.end(),
                         [&b](const EntradaBascula& e) { return e.seccion == b.seccion; })) {
            entradas_.push_back(b);
        }
    }
    Llamada l;
    l.envio = envio;
    l.basculas = basculas;
    // The items file is written before escribeLista gets its turn to create the folder, so it has
    // to exist already here.
    creaCarpeta();
    l.articulos = ruta(nombre + QStringLiteral(".Txt"));
    ArchivoDeLineas archivo(l.articulos, codigo_);
    l.lineas = lineas([&archivo, &accion](const QString& contenido) { archivo.agrega(accion + contenido); });
    archivo.confirma();
    // The number of lines is known only once they have been written, so the items file exists even
    // when no call comes of it. These scales are recorded with no outcome, which lets resultado()
    // still report them as needing nothing.
    if (l.lineas == 0 && !sondea) {
        for (const EntradaBascula& b : basculas) {
            sinNada_.push_back({b.direccion(), envio, std::nullopt});
        }
        return;
    }
    escribeLista(l, nombre);
    llamadas_.push_back(std::move(l));
}

void EnvioPorBascula::prepara(SesionRegistro* registro, const std::vector<EntradaBascula>& entradas,
                              const QString& completos, qint64 lineasCompletas, bool completo,
                              const ReglaCompleto& regla, const QSet<QString>& omitidas, bool sondea)
{
    entradas_ = entradas;
    // Each scale lands in exactly one group. An omitted one is set apart before the record is even
    // asked, so it gets no call and no place in sinNada_.
    std::vector<EntradaBascula> cambios;
    std::vector<EntradaBascula> todo;
    std::vector<EntradaBascula> aparte;
    // The scales that hold the same older generation share the lines they lack.
    std::map<qint64, std::vector<EntradaBascula>> atrasadas;
    for (const EntradaBascula& b : entradas) {
        if (omitidas.contains(b.direccion())) {
            aparte.push_back(b);
            continue;
        }
        // Without a record every scale not omitted goes to the whole send, so cambios and
        // atrasadas stay empty and the lambdas below never use a null registro.
        switch (registro == nullptr ? EnvioBascula::Completo : registro->envioPara(b.direccion(), completo, regla)) {
            case EnvioBascula::Cambios:
                cambios.push_back(b);
                break;
            case EnvioBascula::Completo:
                todo.push_back(b);
                break;
            case EnvioBascula::Pendientes:
                // A scale with no known generation counts as generation 0 and shares a call with
                // others at 0. Scales at 5, 7 and 5 make two groups, hence two calls.
                atrasadas[registro->generacionDe(b.direccion()).value_or(0)].push_back(b);
                break;
        }
    }
    const QString m = QStringLiteral("M|");
    if (!cambios.empty()) {
        // "M" whatever the option says: a send of what a scale lacks never empties its table.
        agrega(
            EnvioBascula::Cambios, cambios, QStringLiteral("cambios"), m,
            [registro](const auto& cada) { return registro->cambios(cada); }, sondea);
        // agrega may have queued nothing, so the queue is checked before back() is read. This must
        // stay ahead of the other groups, while back() can only be the changes' call.
        if (!llamadas_.empty() && llamadas_.back().lineas > 0) {
            avisos_.append(QStringLiteral("Enviando %1 de %2 artículos (solo cambios).")
                               .arg(ConMiles(llamadas_.back().lineas), ConMiles(lineasCompletas)));
        } else if (!llamadas_.empty()) {
            avisos_.append(QStringLiteral("Sin cambios de precio: se pregunta a %1 cuántos artículos tiene(n).")
                               .arg(Nombres(cambios)));
        }
    }
    if (!atrasadas.empty()) {
        agregaAtrasadas([registro](qint64 desde, const auto& cada) { return registro->pendientes(desde, cada); },
                        atrasadas);
    }
    // The whole items file already exists, so this call points at it instead of going through
    // agrega, which would write a copy. It is queued even with zero lines.
    if (!todo.empty()) {
        Llamada l;
        l.envio = EnvioBascula::Completo;
        l.basculas = todo;
        l.articulos = completos;
        l.lineas = lineasCompletas;
        escribeLista(l, QStringLiteral("completo"));
        llamadas_.push_back(std::move(l));
        avisos_.append(todo.size() == entradas.size()
                           ? QStringLiteral("Enviando artículos.")
                           : QStringLiteral("Enviando todos los artículos a: %1.").arg(Nombres(todo)));
    }
    if (!aparte.empty()) {
        avisos_.append(QStringLiteral("Se pondrán al día aparte, en cuanto respondan: %1.").arg(Nombres(aparte)));
    }
}

void EnvioPorBascula::agregaAtrasadas(const Pendientes& pendientes,
                                      const std::map<qint64, std::vector<EntradaBascula>>& atrasadas)
{
    for (const auto& [generacion, basculas] : atrasadas) {
        const qint64 desde = generacion;
        // A group that lacks nothing adds no call. Without comparing sizes, back() would then be
        // another group's call, or none at all, and the notice would give the wrong count.
        const size_t antes = llamadas_.size();
        // "M": a send of what a scale lacks never empties its table.
        agrega(EnvioBascula::Pendientes, basculas, QStringLiteral("pendientes-%1").arg(generacion),
               QStringLiteral("M|"), [&pendientes, desde](const auto& cada) { return pendientes(desde, cada); });
        if (llamadas_.size() > antes) {
            avisos_.append(QStringLiteral("Enviando %1 artículos que les faltan a: %2.")
                               .arg(ConMiles(llamadas_.back().lineas), Nombres(basculas)));
        }
    }
}

std::vector<QString> EnvioPorBascula::direcciones() const
{
    std::vector<QString> r;
    for (const Llamada& l : llamadas_) {
        for (const EntradaBascula& b : l.basculas) {
            r.push_back(b.direccion());
        }
    }
    return r;
}

qint64 EnvioPorBascula::lineasEnviadas() const
{
    // Lines count once per call, not once per scale: a 40-line call to three scales plus a
    // 500-line call to one gives 540.
    qint64 n = 0;
    for (const Llamada& l : llamadas_) {
        n += l.lineas;
    }
    return n;
}

bool EnvioPorBascula::todoCompleto() const
{
    // With three entries and one omitted, the whole send covers two of three and this is false.
    return sinNada_.empty() && llamadas_.size() == 1 && llamadas_.front().envio == EnvioBascula::Completo &&
           llamadas_.front().basculas.size() == entradas_.size();
}

void EnvioPorBascula::envia()
{
    if (llamadas_.empty()) {
        return;
    }
    // Loaded before the threads, which only call it.
    if (!biblioteca_.admiteEnvioPorBascula()) {
        throw Error(QStringLiteral("La librería de básculas no admite envíos por báscula (DataSendFiles)"));
    }
    envia(biblioteca_.llamadaPorArchivos());
}

void EnvioPorBascula::envia(const std::function<QString(const QString&, const QString&, const QString&)>& llamada)
{
    if (llamadas_.empty()) {
        return;
    }
    // One slot per call, sized before any thread starts, so the threads write to separate elements
    // and need no lock.
    std::vector<std::exception_ptr> errores(llamadas_.size());
    const auto llama = [this, &errores, &llamada](size_t i) {
        // An exception leaving a thread's function would end the program, so it is kept here and
        // rethrown on the calling thread.
        try {
            const Llamada& l = llamadas_[i];
            llamada(l.lista, l.articulos, l.resultados);
        } catch (...) {
            errores[i] = std::current_exception();
        }
    };
    std::vector<std::thread> hilos;
    for (size_t i = 1; i < llamadas_.size(); ++i) {
        try {
            hilos.emplace_back(llama, i);
        } catch (const std::system_error&) {
            llama(i);  // no thread to be had: in turn
        }
    }
    // The first call runs on the calling thread, so a single call starts no thread.
    llama(0);
    // The threads use this function's locals by reference, so all are joined before errors are
    // looked at. The first error in queue order is then thrown and later ones are dropped; the
    // other calls have still run to their end.
    for (std::thread& h : hilos) {
        h.join();
    }
    for (const std::exception_ptr& e : errores) {
        if (e) {
            std::rethrow_exception(e);
        }
    }
}

EnvioPorBascula::Resultado EnvioPorBascula::resultado() const
{
    Resultado r;
    r.salidas = sinNada_;
    // The outcome of each entry that was sent to, by its position in the list.
    std::map<size_t, ResultadoBascula> porEntrada;
    for (const Llamada& l : llamadas_) {
        const std::optional<QStringList> lineas = LeeLineasResultados(l.resultados, codigo_);
        QStringList direcciones;
        for (const EntradaBascula& b : l.basculas) {
            direcciones.append(b.direccion());
        }
        std::vector<ResultadoBascula> deLlamada = ResultadosPorBascula(lineas.value_or(QStringList()), direcciones);
        // The outer optional says that some call named no scale; the inner one is empty when that
        // call left no file. Only the first such call is kept, and its scales get no entry in
        // salidas or basculas.
        if (deLlamada.empty()) {
            if (!r.sinResultados) {
                r.sinResultados = lineas ? std::optional<QString>(lineas->value(0)) : std::nullopt;
            }
            continue;
        }
        // Outcomes are matched to the call's scales by position, in the order of direcciones, and
        // take the section name of the shop's entry. Keying by position in entradas_ restores the
        // shop's order: calls answering for entries 2 and then 0 come out as 0, 2.
        for (size_t i = 0; i < deLlamada.size() && i < l.basculas.size(); ++i) {
            ResultadoBascula& res = deLlamada[i];
            res.entrada = l.basculas[i].seccion;
            for (size_t k = 0; k < entradas_.size(); ++k) {
                if (entradas_[k].seccion == res.entrada) {
                    porEntrada[k] = res;
                }
            }
            r.salidas.push_back({l.basculas[i].direccion(), l.envio, res});
        }
    }
    for (auto& [k, res] : porEntrada) {
        r.basculas.push_back(std::move(res));
    }
    return r;
}

void EnvioPorBascula::escribeResultados(const Resultado& r, const QString& ruta) const
{
    // This case goes first and alone decides the file, even if other calls did name their scales.
    if (r.sinResultados) {
        // No commL, no items, no results file: the report of a single call tells it best.
        if (!*r.sinResultados) {
            QFile::remove(ruta);
        } else {
            GuardaLineas(ruta, (*r.sinResultados)->isEmpty() ? QStringList() : QStringList{**r.sinResultados}, codigo_);
        }
        return;
    }
    QStringList fallidas;
    QStringList lineas;
    for (const ResultadoBascula& b : r.basculas) {
        if (b.estado != EstadoBascula::Ok) {
            fallidas.append(NombreEnResultados(b));
        }
        lineas.append(LineaDeResultado(b));
    }
    // The summary goes on top once the failures are known: with two of three scales failed, it
    // holds those two names, followed by three detail lines. When no scale needed a call, the file
    // is just "OK".
    lineas.prepend(fallidas.isEmpty() ? QStringLiteral("OK") : fallidas.join(QStringLiteral(", ")));
    GuardaLineas(ruta, lineas, codigo_);
}

}  // namespace zelvanto
