// The status as Prometheus metrics: one family per metric with every installation's samples in it, label values
// escaped, and an unreadable store still a sample.

#include "estado/LecturaInstalacion.h"
#include "estado/MetricasDePrueba.h"
#include "estado/MetricasPrometheus.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// Returns the text after the first line that begins with the given name and labels, or "(ninguna)"
// when there is none, so a case can also assert that a sample is absent. The labels must be given
// in the order and with the escapes of the output, since the match is on plain text.
QString Muestra(const QString& texto, const QString& nombreYEtiquetas)
{
    for (const QString& l : texto.split(u'\n')) {
        // The added space makes the key match whole: without it, a key that is only the beginning
        // of a longer one would also match.
        if (l.startsWith(nombreYEtiquetas + u' ')) {
            return l.mid(nombreYEtiquetas.size() + 1);
        }
    }
    return QStringLiteral("(ninguna)");
}

}  // namespace

TEST(MetricasTest, CadaFamiliaApareceUnaVezConTodasLasInstalaciones)
{
    const QString texto = TextoPrometheus(Cadena(), kAhora, std::chrono::hours(26));
    // Each family's HELP and TYPE once, its samples right after them.
    QStringList vistas;
    QString actual;
    for (const QString& l : texto.split(u'\n', Qt::SkipEmptyParts)) {
        if (l.startsWith(QStringLiteral("# TYPE "))) {
            actual = l.section(u' ', 2, 2);
            EXPECT_FALSE(vistas.contains(actual)) << actual.toStdString();
            vistas.append(actual);
            EXPECT_TRUE(l.endsWith(QStringLiteral(" gauge")));
        } else if (!l.startsWith(u'#')) {
            EXPECT_TRUE(l.startsWith(actual + u'{')) << l.toStdString();
        }
    }
    EXPECT_EQ(Muestra(texto, QStringLiteral("zelvanto_status{installation=\"centro\"}")), QStringLiteral("1"));
    EXPECT_EQ(Muestra(texto, QStringLiteral("zelvanto_status{installation=\"sur\"}")), QStringLiteral("3"));
    EXPECT_EQ(texto.count(QStringLiteral("installation=\"sur\"")), 1);
    // The verdict's marks, for the alert rules to compare with.
    EXPECT_EQ(Muestra(texto, QStringLiteral("zelvanto_cycle_max_age_seconds{installation=\"centro\"}")),
              QStringLiteral("93600"));
    EXPECT_EQ(Muestra(texto, QStringLiteral("zelvanto_disk_free_critical_bytes{installation=\"norte\"}")),
              QStringLiteral("16777216"));
}

TEST(MetricasTest, LosValoresSonLosDelRegistro)
{
    const QString texto = TextoPrometheus(Cadena(), kAhora, std::chrono::hours(26));
    const auto de = [](const char* b, const char* d) {
        return QStringLiteral("{installation=\"centro\",scale=\"%1\",address=\"%2\"}")
            .arg(QString::fromUtf8(b), QString::fromLatin1(d));
    };
    const struct {
        QString muestra;
        QString valor;
    } casos[] = {
        {QStringLiteral("zelvanto_last_cycle_duration_seconds{installation=\"centro\"}"), QStringLiteral("1.25")},
        {QStringLiteral("zelvanto_last_cycle_timestamp_seconds{installation=\"centro\"}"),
         QString::number(kAhora.toSecsSinceEpoch() - 60)},
        {QStringLiteral("zelvanto_last_cycle_outcome{installation=\"centro\",outcome=\"error_bascula\"}"),
         QStringLiteral("1")},
        {QStringLiteral("zelvanto_last_cycle_outcome{installation=\"centro\",outcome=\"terminado\"}"),
         QStringLiteral("0")},
        {QStringLiteral("zelvanto_last_cycle_full_send{installation=\"centro\"}"), QStringLiteral("0")},
        {QStringLiteral("zelvanto_last_cycle_articles_sent{installation=\"centro\"}"), QStringLiteral("3")},
        {QStringLiteral("zelvanto_last_cycle_articles_refused{installation=\"centro\"}"), QStringLiteral("2")},
        {QStringLiteral("zelvanto_scale_up") + de("scale01", "10.0.0.1:3001"), QStringLiteral("1")},
        {QStringLiteral("zelvanto_scale_up") + de("scale02", "10.0.0.2:3001"), QStringLiteral("0")},
        {QStringLiteral("zelvanto_scale_consecutive_failures") + de("scale02", "10.0.0.2:3001"), QStringLiteral("3")},
        {QStringLiteral("zelvanto_scale_last_success_age_seconds") + de("scale02", "10.0.0.2:3001"),
         QStringLiteral("3600")},
        {QStringLiteral("zelvanto_scale_items") + de("scale03", "10.0.0.3:3001"), QStringLiteral("3")},
        // Replaced: answered, yet holds fewer items than the record and lacks the last send.
        {QStringLiteral("zelvanto_scale_behind") + de("scale03", "10.0.0.3:3001"), QStringLiteral("1")},
        {QStringLiteral("zelvanto_scale_behind") + de("scale01", "10.0.0.1:3001"), QStringLiteral("0")},
        // A failing scale is down, not behind.
        {QStringLiteral("zelvanto_scale_behind") + de("scale02", "10.0.0.2:3001"), QStringLiteral("0")},
        // The format's three escapes in a label's value.
        {QStringLiteral("zelvanto_scale_up") + de("caja \\\"2\\\"\\\\\\nnorte", "10.0.0.4:3001"), QStringLiteral("1")},
        {QStringLiteral("zelvanto_listener_up{installation=\"centro\"}"), QStringLiteral("1")},
        {QStringLiteral("zelvanto_listener_heartbeat_timestamp_seconds{installation=\"centro\"}"),
         QString::number(kAhora.toSecsSinceEpoch() - 120)},
        {QStringLiteral("zelvanto_disk_free_bytes{installation=\"centro\"}"), QStringLiteral("1073741824")},
        {QStringLiteral("zelvanto_last_cycle_outcome{installation=\"norte\",outcome=\"terminado\"}"),
         QStringLiteral("1")},
        // Where nothing ever listened there is no listener to be down.
        {QStringLiteral("zelvanto_listener_up{installation=\"norte\"}"), QStringLiteral("(ninguna)")},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Muestra(texto, c.muestra), c.valor) << c.muestra.toStdString();
    }
}

TEST(JuicioBasculaTest, ElEstadoLasMetricasYLaVentanaJuzganIgualCadaBascula)
{
    // One reading of a shop in the middle of a whole send to its first scale; each scale as the one
    // rule judges it, and what --estado and the metrics then say of it.
    LecturaEstado l;
    CicloRegistrado c;
    c.inicio = kAhora.addSecs(-60);
    c.fin = FinCiclo::Terminado;
    l.ultimoCiclo = c;
    l.lineasRegistro = 5000;
    l.basculas = {
        Bascula(QStringLiteral("recibe"), QStringLiteral("10.0.0.1:3001"), EstadoBascula::Ok, 5000),
        Bascula(QStringLiteral("al_dia"), QStringLiteral("10.0.0.2:3001"), EstadoBascula::Ok, 5000),
        Bascula(QStringLiteral("le_falta"), QStringLiteral("10.0.0.3:3001"), EstadoBascula::Ok, 5000),
        Bascula(QStringLiteral("menos"), QStringLiteral("10.0.0.4:3001"), EstadoBascula::Ok, 12),
        Bascula(QStringLiteral("no_caben"), QStringLiteral("10.0.0.5:3001"), EstadoBascula::Ok, 4000),
        Bascula(QStringLiteral("apagada"), QStringLiteral("10.0.0.6:3001"), EstadoBascula::SinConexion, std::nullopt)};
    l.recibiendo = {QStringLiteral("10.0.0.1:3001")};
    l.sinLoUltimo = {QStringLiteral("10.0.0.3:3001")};
    l.cortas = {{QStringLiteral("10.0.0.5:3001"), 4000}};
    struct Caso {
        JuicioBascula juicio;
        const char* texto;
        bool atrasada;  // the metric
    };
    const Caso casos[] = {
        {JuicioBascula::Recibiendo, "recibiendo lo último", false},
        {JuicioBascula::AlDia, "al día", false},
        {JuicioBascula::LeFalta, "le falta lo último", true},
        {JuicioBascula::TieneMenos, "tiene menos artículos", true},
        {JuicioBascula::NoLeCaben, "tiene menos artículos tras un envío completo", true},
        {JuicioBascula::Falla, "no contesta a la conexión", false},
    };
    const QString metricas = TextoPrometheus({{QStringLiteral("t"), l, kEstadoAviso}}, kAhora, std::chrono::hours(26));
    const QString informe = EvaluaEstado(l, kAhora, std::chrono::hours(26)).texto;
    for (size_t i = 0; i < l.basculas.size(); ++i) {
        const EstadoDeBascula& b = l.basculas[i];
        SCOPED_TRACE(b.entrada.toStdString());
        const JuicioBascula j = JuzgaBascula(l, b);
        EXPECT_EQ(j, casos[i].juicio);
        EXPECT_EQ(NombreDeJuicio(j, b), QString::fromUtf8(casos[i].texto));
        // The window colours a scale well exactly when the status would not name it.
        EXPECT_EQ(BienJuzgada(j), j == JuicioBascula::AlDia || j == JuicioBascula::Recibiendo);
        EXPECT_TRUE(
            metricas.contains(QStringLiteral("zelvanto_scale_behind{installation=\"t\",scale=\"%1\",address=\"%2\"} %3")
                                  .arg(b.entrada, b.direccion)
                                  .arg(casos[i].atrasada ? 1 : 0)))
            << metricas.toStdString();
    }
    // The status warns of the one that fails first, and names no scale that is being sent to.
    EXPECT_TRUE(informe.contains(QStringLiteral("AVISO: 1 de 6 básculas fallan: apagada."))) << informe.toStdString();
    EXPECT_FALSE(informe.contains(QStringLiteral("recibe (le falta"))) << informe.toStdString();
}
