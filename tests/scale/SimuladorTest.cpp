// The scale simulator as a peer the tests can trust: many clients at once, bounded lines, an error
// when its table cannot be stored, and no port it cannot really listen on.

#include "support/CarpetaPrueba.h"
#include "support/Procesos.h"

#include <QProcess>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <vector>

using namespace zelvanto::prueba;

namespace {

const QByteArray kArticulo = "ART M|00001|0|10|UNO|UNO|0|1|0|0|0|10|01/03/2026|01/03/2026|200|AACCCCCCEEEEEE\n";

// Sends one conversation and returns the scale's reply line (empty when none came in time).
QByteArray conversa(const QString& direccion, const QByteArray& datos)
{
    QTcpSocket s;
    s.connectToHost(direccion.section(u':', 0, 0), static_cast<quint16>(direccion.section(u':', 1).toUInt()));
    if (!s.waitForConnected(3000)) {
        return {};
    }
    s.write(datos);
    while (!s.canReadLine() && s.waitForReadyRead(5000)) {
    }
    return s.readLine().trimmed();
}

}  // namespace

TEST(Simulador, AtiendeAVariosALaVezConLineasAcotadas)
{
    const CarpetaPrueba carpeta;
    const Simulador sim(carpeta.ruta(QStringLiteral("tabla.txt")));
    // A client that connects and says nothing does not hold up the next one.
    QTcpSocket callado;
    callado.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(sim.direccion().section(u':', 1).toUInt()));
    ASSERT_TRUE(callado.waitForConnected(3000));
    EXPECT_EQ(conversa(sim.direccion(), "ZELVANTO-BASCULA 1\n" + kArticulo + "FIN\n"), "OK 1");

    // A line without an end is cut off with an error, the table untouched.
    EXPECT_EQ(conversa(sim.direccion(), "ZELVANTO-BASCULA 1\nART " + QByteArray(qsizetype{70} * 1024, 'x')),
              "ERR linea demasiado larga");
    EXPECT_EQ(conversa(sim.direccion(), "ZELVANTO-BASCULA 1\nFIN\n"), "OK 1");
}

TEST(Simulador, SinPoderGuardarLaTablaNoDiceOk)
{
    const CarpetaPrueba carpeta;
    const Simulador sim(carpeta.ruta(QStringLiteral("no/existe/tabla.txt")));
    EXPECT_EQ(conversa(sim.direccion(), "ZELVANTO-BASCULA 1\n" + kArticulo + "FIN\n"),
              "ERR no se pudo guardar la tabla");
}

TEST(Simulador, RechazaUnPuertoOUnRitmoFueraDeRango)
{
    const std::vector<QStringList> casos = {
        {QStringLiteral("--port"), QStringLiteral("123963")},
        {QStringLiteral("--port"), QStringLiteral("65536")},
        {QStringLiteral("--port"), QStringLiteral("0")},
        {QStringLiteral("--port"), QStringLiteral("-1")},
        {QStringLiteral("--port"), QStringLiteral("80x")},
        {QStringLiteral("--port"), QString()},
        {QStringLiteral("--port"), QStringLiteral("3000"), QStringLiteral("--ms-por-articulo"), QStringLiteral("-1")},
        {QStringLiteral("--port"), QStringLiteral("3000"), QStringLiteral("--ms-por-articulo"), QStringLiteral("1001")},
        {QStringLiteral("--port"), QStringLiteral("3000"), QStringLiteral("--ms-por-articulo"), QStringLiteral("5ms")},
    };
    for (const QStringList& caso : casos) {
        QProcess p;
        p.start(kBin + QStringLiteral("/bascula-sim"),
                caso + QStringList{QStringLiteral("--store"), QStringLiteral("t")});
        ASSERT_TRUE(p.waitForFinished(5000)) << caso.join(u' ').toStdString();
        EXPECT_EQ(p.exitCode(), 2) << caso.join(u' ').toStdString();
        EXPECT_TRUE(p.readAllStandardError().startsWith("uso: bascula-sim")) << caso.join(u' ').toStdString();
    }
}
