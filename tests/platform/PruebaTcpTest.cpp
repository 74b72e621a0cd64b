// The scales' reachability probe ("Probar básculas", the knocks on a scale that is off): a listening
// port answers, a closed one and a destination without address or port say why, all at once; on
// either system.

#include "platform/PruebaTcp.h"
#include "support/ConAplicacion.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

class PruebaTcpTest : public ConAplicacion<QCoreApplication>, public ::testing::Test {};

}  // namespace

TEST_F(PruebaTcpTest, UnPuertoQueEscuchaRespondeYLosDemasDicenPorQueNo)
{
    QTcpServer escucha;
    ASSERT_TRUE(escucha.listen(QHostAddress::LocalHost));
    // A port that was free a moment ago, closed again: nothing listens there.
    QTcpServer cerrado;
    ASSERT_TRUE(cerrado.listen(QHostAddress::LocalHost));
    const int puertoCerrado = cerrado.serverPort();
    cerrado.close();

    const std::vector<QString> motivos = PruebaConexionesTcp({{QStringLiteral("127.0.0.1"), escucha.serverPort()},
                                                              {QStringLiteral("127.0.0.1"), puertoCerrado},
                                                              {QString(), 5000},
                                                              {QStringLiteral("127.0.0.1"), 0},
                                                              {QStringLiteral("127.0.0.1"), 70000}},
                                                             5000);
    ASSERT_EQ(motivos.size(), 5U);
    EXPECT_EQ(motivos[0], QString());
    EXPECT_FALSE(motivos[1].isEmpty());
    EXPECT_FALSE(motivos[1].startsWith(QStringLiteral("no respondió"))) << motivos[1].toStdString();
    for (size_t i = 2; i < motivos.size(); ++i) {
        EXPECT_EQ(motivos[i], QStringLiteral("sin dirección o puerto")) << i;
    }
}
