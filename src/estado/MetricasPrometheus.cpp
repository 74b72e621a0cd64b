/*
 * Turns the readings of several installations into one Prometheus text. TextoPrometheus walks the
 * installations and their scales, and hands each value to Muestras, which files it under its
 * family; only at the end are the families written out, in enum order. That detour is needed
 * because the walk goes by installation while the format wants the samples of a family together. A
 * value that is not known gives no sample instead of a made-up zero.
 */
#include "estado/MetricasPrometheus.h"

#include <algorithm>
#include <utility>

namespace zelvanto {

namespace {

// The families in the order they are written, every one a gauge: nothing here only grows.
enum Metrica {
    kVeredicto,
    kCicloEdadMaxima,
    kCicloInicio,
    kCicloDuracion,
    kCicloFin,
    kCicloCompleto,
    kCicloLeidos,
    kCicloEnviados,
    kCicloRechazados,
    kBasculaArriba,
    kBasculaFallos,
    kBasculaExito,
    kBasculaEdadExito,
    kBasculaArticulos,
    kBasculaAtrasada,
    kEscucha,
    kEscuchaLatido,
    kDiscoLibre,
    kDiscoCritico,
    // Not a family but their count: it sizes both arrays, so it must stay last.
    kMetricas,
};

struct Familia {
    const char* nombre;
    const char* ayuda;
};

// Indexed by Metrica, so the rows must follow the enum's order. A row out of place would publish
// values under another family's name, and a missing one would leave null pointers at the end.
constexpr Familia kFamilias[kMetricas] = {
    {"zelvanto_status", "Veredicto de --estado: 0 bien, 1 aviso, 2 crítico, 3 registro ilegible."},
    {"zelvanto_cycle_max_age_seconds",
     "Segundos sin ciclo tras los que el veredicto es crítico (ZELVANTO_ESTADO_HORAS)."},
    {"zelvanto_last_cycle_timestamp_seconds", "Inicio del último ciclo registrado, en segundos desde 1970."},
    {"zelvanto_last_cycle_duration_seconds", "Duración del último ciclo registrado."},
    {"zelvanto_last_cycle_outcome", "Cómo terminó el último ciclo: 1 en su resultado, 0 en los demás."},
    {"zelvanto_last_cycle_full_send", "1 si el último ciclo envió todo, 0 si solo cambios."},
    {"zelvanto_last_cycle_articles_read", "Artículos leídos por el último ciclo."},
    {"zelvanto_last_cycle_articles_sent", "Líneas que el último ciclo entregó a la librería de básculas."},
    {"zelvanto_last_cycle_articles_refused", "Artículos rechazados por su clave en el último ciclo."},
    {"zelvanto_scale_up", "1 si la báscula recibió su último envío, 0 si falló."},
    {"zelvanto_scale_consecutive_failures", "Envíos fallidos seguidos de la báscula."},
    {"zelvanto_scale_last_success_timestamp_seconds", "Último envío bueno a la báscula, en segundos desde 1970."},
    {"zelvanto_scale_last_success_age_seconds", "Segundos desde el último envío bueno a la báscula."},
    {"zelvanto_scale_items", "Artículos que la báscula dijo tener tras su último envío bueno."},
    {"zelvanto_scale_behind", "1 si a la báscula le falta parte del último envío o tiene menos artículos."},
    {"zelvanto_listener_up", "1 si un proceso vivo escucha los cambios de precio."},
    {"zelvanto_listener_heartbeat_timestamp_seconds", "Última señal de vida del proceso que escucha."},
    {"zelvanto_disk_free_bytes", "Espacio libre en el disco de la carpeta de trabajo."},
    {"zelvanto_disk_free_critical_bytes", "Espacio libre bajo el cual los ciclos no pueden escribir sus archivos."},
};

// A label's value as the format escapes it.
QString Escapa(const QString& valor)
{
    QString r;
    r.reserve(valor.size());
    for (const QChar c : valor) {
        // One pass over the input, so the backslashes added here are not escaped again: a"b
        // becomes a\"b.
        if (c == u'\\') {
            r += QStringLiteral("\\\\");
        } else if (c == u'"') {
            r += QStringLiteral("\\\"");
        } else if (c == u'\n') {
            r += QStringLiteral("\\n");
        } else {
            r += c;
        }
    }
    return r;
}

using Etiquetas = std::vector<std::pair<const char*, QString>>;

// Keeps one growing text per family, so samples may be added in any order across families; within
// a family they keep the order they came in.
class Muestras {
public:
    void agrega(Metrica m, const Etiquetas& etiquetas, double valor)
    {
        QString linea = QString::fromLatin1(kFamilias[m].nombre);
        if (!etiquetas.empty()) {
            linea += u'{';
            for (std::size_t i = 0; i < etiquetas.size(); ++i) {
                // The three values go in with a single arg() call, which replaces them at once: a
                // label value that contains "%1" is left as it is.
                linea += QStringLiteral("%1%2=\"%3\"")
                             .arg(i > 0 ? QStringLiteral(",") : QString(), QString::fromLatin1(etiquetas[i].first),
                                  Escapa(etiquetas[i].second));
            }
            linea += u'}';
        }
        // The default of 6 digits would round a time in seconds: 1700000000.25 needs 12 of these
        // 15. QString::number ignores the locale, so the decimal mark is a point.
        linea += u' ' + QString::number(valor, 'g', 15) + u'\n';
        lineas_[m] += linea;
    }
    QString texto() const
    {
        QString t;
        for (int m = 0; m < kMetricas; ++m) {
            // A family without samples is left out whole, its HELP and TYPE lines too.
            if (lineas_[m].isEmpty()) {
                continue;
            }
            const QString nombre = QString::fromLatin1(kFamilias[m].nombre);
            t += QStringLiteral("# HELP %1 %2\n# TYPE %1 gauge\n").arg(nombre, QString::fromUtf8(kFamilias[m].ayuda));
            t += lineas_[m];
        }
        return t;
    }

private:
    QString lineas_[kMetricas];
};

// Keeps the milliseconds as a fraction: 1500 ms after the epoch gives 1.5.
double Segundos(const QDateTime& m)
{
    return static_cast<double>(m.toMSecsSinceEpoch()) / 1000.0;
}

// The ends AgregaCiclo writes a sample for. An end absent from this list would leave a cycle that
// finished so with 0 in all its samples.
constexpr FinCiclo kFines[] = {FinCiclo::SinLista,   FinCiclo::SinArticulos, FinCiclo::Terminado,
                               FinCiclo::SinCambios, FinCiclo::ErrorBascula, FinCiclo::Fallo};

void AgregaCiclo(Muestras& m, const Etiquetas& i, const CicloRegistrado& c)
{
    m.agrega(kCicloInicio, i, Segundos(c.inicio));
    m.agrega(kCicloDuracion, i, static_cast<double>(c.duracionMs) / 1000.0);
    // One sample per end, with 1 on the cycle's own and 0 on the others, so a series drops back to
    // 0 when a later cycle ends otherwise.
    for (const FinCiclo f : kFines) {
        // A fresh copy each time: the `outcome` label must not pile up nor reach the samples that
        // follow.
        Etiquetas e = i;
        e.emplace_back("outcome", CodigoDeFin(f));
        m.agrega(kCicloFin, e, c.fin == f ? 1 : 0);
    }
    m.agrega(kCicloCompleto, i, c.completo ? 1 : 0);
    m.agrega(kCicloLeidos, i, static_cast<double>(c.leidos));
    m.agrega(kCicloEnviados, i, static_cast<double>(c.enviados));
    m.agrega(kCicloRechazados, i, static_cast<double>(c.rechazados));
}

void AgregaBascula(Muestras& m, const Etiquetas& i, const LecturaEstado& l, const EstadoDeBascula& b,
                   const QDateTime& ahora)
{
    Etiquetas e = i;
    e.emplace_back("scale", b.entrada);
    e.emplace_back("address", b.direccion);
    const bool ok = b.estado == EstadoBascula::Ok;
    m.agrega(kBasculaArriba, e, ok ? 1 : 0);
    m.agrega(kBasculaFallos, e, b.fallosSeguidos);
    // A scale that never took a send has neither time nor age, rather than a success in 1970.
    if (b.ultimoExito.isValid()) {
        m.agrega(kBasculaExito, e, Segundos(b.ultimoExito));
        // A clock set back can put the last success after `ahora`; the age is then 0, not
        // negative.
        m.agrega(kBasculaEdadExito, e, static_cast<double>(std::max<qint64>(0, b.ultimoExito.secsTo(ahora))));
    }
    if (b.articulos) {
        m.agrega(kBasculaArticulos, e, static_cast<double>(*b.articulos));
    }
    const JuicioBascula juicio = JuzgaBascula(l, b);
    // A failed scale gives 0 here, as kBasculaArriba already tells of it; one whose send is under
    // way gives 0 as well. LeFalta, TieneMenos and NoLeCaben give 1.
    m.agrega(kBasculaAtrasada, e, ok && !BienJuzgada(juicio) ? 1 : 0);
}

}  // namespace

QString TextoPrometheus(const std::vector<EstadoInstalacion>& instalaciones, const QDateTime& ahora,
                        std::chrono::hours maximoSinCiclo)
{
    Muestras m;
    for (const EstadoInstalacion& inst : instalaciones) {
        // This label alone tells the installations apart, so their names must differ or their
        // samples would collide.
        const Etiquetas i{{"installation", inst.nombre}};
        // Written before the reading is looked at, so an installation whose store could not be
        // read still shows its verdict, and nothing more.
        m.agrega(kVeredicto, i, inst.salida);
        if (!inst.lectura) {
            continue;
        }
        // The verdict's own marks, so that an alert compares with what --estado judges by.
        m.agrega(kCicloEdadMaxima, i,
                 static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(maximoSinCiclo).count()));
        m.agrega(kDiscoCritico, i, static_cast<double>(kLibreMinimo));
        const LecturaEstado& l = *inst.lectura;
        if (l.ultimoCiclo) {
            AgregaCiclo(m, i, *l.ultimoCiclo);
        }
        for (const EstadoDeBascula& b : l.basculas) {
            AgregaBascula(m, i, l, b, ahora);
        }
        // Where no program ever listened (sends from a timer) there is no listener to be up.
        if (l.escucha) {
            // Needs both a living process and its listening flag. The age of the heartbeat is not
            // weighed here; the next sample gives its time.
            m.agrega(kEscucha, i, l.procesoEscuchaVivo && l.escucha->escuchando ? 1 : 0);
            // Before the first heartbeat, the start time stands in for it.
            const QDateTime latido = l.escucha->latido.isValid() ? l.escucha->latido : l.escucha->desde;
            if (latido.isValid()) {
                m.agrega(kEscuchaLatido, i, Segundos(latido));
            }
        }
        if (l.libreBytes) {
            m.agrega(kDiscoLibre, i, static_cast<double>(*l.libreBytes));
        }
    }
    return m.texto();
}

}  // namespace zelvanto
