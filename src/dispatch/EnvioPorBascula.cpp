#include "dispatch/EnvioPorBascula.h"

#include "dispatch/ArchivoIntercambio.h"
#include "dispatch/BibliotecaBascula.h"
#include "dispatch/ResultadosBasculas.h"
#include "platform/Errores.h"
#include "platform/FormatosRegionales.h"

#include <QDir>
#include <QFile>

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

EnvioPorBascula::EnvioPorBascula(BibliotecaBascula& biblioteca, const CodigoAnsi& codigo, QString carpeta)
    : biblioteca_(biblioteca), codigo_(codigo), carpeta_(std::move(carpeta))
{
}

QString EnvioPorBascula::ruta(const QString& nombre) const
{
    return carpeta_ + u'/' + nombre;
}

void EnvioPorBascula::prepara(RegistroEnvios& registro, const std::vector<EntradaBascula>& entradas,
                              const QString& completos, qint64 lineasCompletas, bool completo, bool aplicar)
{
    entradas_ = entradas;
    llamadas_.clear();
    sinNada_.clear();
    avisos_.clear();
    Llamada cambios;
    Llamada todo;
    todo.envio = EnvioBascula::Completo;
    // The scales that hold the same older generation share the lines they lack.
    std::map<qint64, Llamada> atrasadas;
    for (const EntradaBascula& b : entradas) {
        switch (registro.envioPara(b.direccion(), completo, aplicar)) {
            case EnvioBascula::Cambios:
                cambios.basculas.push_back(b);
                break;
            case EnvioBascula::Completo:
                todo.basculas.push_back(b);
                break;
            case EnvioBascula::Pendientes: {
                Llamada& l = atrasadas[registro.generacionDe(b.direccion()).value_or(0)];
                l.envio = EnvioBascula::Pendientes;
                l.basculas.push_back(b);
                break;
            }
        }
    }
    if (!QDir().mkpath(carpeta_)) {
        throw Error(QStringLiteral("No se pudo crear la carpeta de los envíos por báscula: ") + carpeta_, carpeta_);
    }
    const auto escribe = [this](Llamada& l, const QString& nombre, const auto& lineas) {
        l.lista = ruta(nombre + QStringLiteral(".ini"));
        l.resultados = ruta(nombre + QStringLiteral("-resultados.Txt"));
        QFile::remove(l.resultados);
        if (l.articulos.isEmpty()) {
            l.articulos = ruta(nombre + QStringLiteral(".Txt"));
            ArchivoDeLineas archivo(l.articulos, codigo_);
            // "M" whatever the option says: a send of what a scale lacks never empties its table.
            l.lineas =
                lineas([&archivo](const QString& contenido) { archivo.agrega(QStringLiteral("M|") + contenido); });
            archivo.confirma();
        }
        EscribeEntradasBasculas(l.lista, l.basculas, codigo_);
    };
    if (!cambios.basculas.empty()) {
        // Counted first: with nothing changed the scales that hold the record need no call.
        escribe(cambios, QStringLiteral("cambios"), [&registro](const auto& cada) { return registro.cambios(cada); });
        if (cambios.lineas == 0) {
            sinNada_ = cambios.basculas;
        } else {
            avisos_.append(QStringLiteral("Enviando %1 de %2 artículos (solo cambios).")
                               .arg(ConMiles(cambios.lineas), ConMiles(lineasCompletas)));
            llamadas_.push_back(std::move(cambios));
        }
    }
    for (auto& [generacion, l] : atrasadas) {
        const qint64 desde = generacion;
        escribe(l, QStringLiteral("pendientes-%1").arg(generacion),
                [&registro, desde](const auto& cada) { return registro.pendientes(desde, cada); });
        if (l.lineas == 0) {
            sinNada_.insert(sinNada_.end(), l.basculas.begin(), l.basculas.end());
            continue;
        }
        avisos_.append(
            QStringLiteral("Enviando %1 artículos que les faltan a: %2.").arg(ConMiles(l.lineas), Nombres(l.basculas)));
        llamadas_.push_back(std::move(l));
    }
    if (!todo.basculas.empty()) {
        todo.articulos = completos;
        todo.lineas = lineasCompletas;
        escribe(todo, QStringLiteral("completo"), [](const auto&) { return qint64{0}; });
        avisos_.append(todo.basculas.size() == entradas.size()
                           ? QStringLiteral("Enviando artículos.")
                           : QStringLiteral("Enviando todos los artículos a: %1.").arg(Nombres(todo.basculas)));
        llamadas_.push_back(std::move(todo));
    }
}

qint64 EnvioPorBascula::lineasEnviadas() const
{
    qint64 n = 0;
    for (const Llamada& l : llamadas_) {
        n += l.lineas;
    }
    return n;
}

bool EnvioPorBascula::todoCompleto() const
{
    return sinNada_.empty() && llamadas_.size() == 1 && llamadas_.front().envio == EnvioBascula::Completo;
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
    std::vector<std::exception_ptr> errores(llamadas_.size());
    const auto llama = [this, &errores](size_t i) {
        try {
            const Llamada& l = llamadas_[i];
            biblioteca_.DataSendFiles(l.lista, l.articulos, l.resultados);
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
    llama(0);
    for (std::thread& h : hilos) {
        h.join();
    }
    for (const std::exception_ptr& e : errores) {
        if (e) {
            std::rethrow_exception(e);
        }
    }
}

std::vector<EntregaBascula> EnvioPorBascula::combina(const QString& resultados)
{
    std::vector<EntregaBascula> entregas;
    for (const EntradaBascula& b : sinNada_) {
        entregas.push_back({b.direccion(), EnvioBascula::Cambios, std::nullopt});
    }
    // The outcome of each entry of the shop's list that was sent to, by its position.
    std::map<size_t, ResultadoBascula> porEntrada;
    std::optional<QString> sinResultados;  // a call whose outcome names no scale: said as it came
    bool hayArchivo = true;
    for (const Llamada& l : llamadas_) {
        const std::optional<QStringList> lineas = LeeLineasResultados(l.resultados, codigo_);
        QStringList direcciones;
        for (const EntradaBascula& b : l.basculas) {
            direcciones.append(b.direccion());
        }
        std::vector<ResultadoBascula> r = ResultadosPorBascula(lineas.value_or(QStringList()), direcciones);
        if (r.empty()) {
            if (!sinResultados) {
                hayArchivo = lineas.has_value();
                sinResultados = lineas.value_or(QStringList()).value(0);
            }
            continue;
        }
        for (size_t i = 0; i < r.size() && i < l.basculas.size(); ++i) {
            ResultadoBascula& res = r[i];
            res.entrada = l.basculas[i].seccion;
            for (size_t k = 0; k < entradas_.size(); ++k) {
                if (entradas_[k].seccion == res.entrada) {
                    porEntrada[k] = res;
                }
            }
            if (res.estado == EstadoBascula::Ok) {
                entregas.push_back({l.basculas[i].direccion(), l.envio, res.articulos});
            }
        }
    }
    if (sinResultados) {
        // No commL, no items, no results file: the report of a single call tells it best.
        if (!hayArchivo) {
            QFile::remove(resultados);
        } else {
            GuardaLineas(resultados, sinResultados->isEmpty() ? QStringList() : QStringList{*sinResultados}, codigo_);
        }
        return entregas;
    }
    QStringList fallidas;
    QStringList lineas;
    for (const auto& [k, r] : porEntrada) {
        if (r.estado != EstadoBascula::Ok) {
            fallidas.append(NombreEnResultados(r));
        }
        lineas.append(LineaDeResultado(r));
    }
    lineas.prepend(fallidas.isEmpty() ? QStringLiteral("OK") : fallidas.join(QStringLiteral(", ")));
    GuardaLineas(resultados, lineas, codigo_);
    return entregas;
}

}  // namespace zelvanto
