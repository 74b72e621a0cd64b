#pragma once

// Programs the tests start: simulated scales and free loopback ports.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>

namespace zelvanto::prueba {

inline const QString kBin = QStringLiteral(ZELVANTO_BIN_DIR);

// A loopback port nobody uses right now.
inline int puertoLibre()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

class Simulador {
public:
    Simulador(const QString& almacen, const QString& modo = {}) : puerto_(puertoLibre())
    {
        QStringList args = {QStringLiteral("--port"), QString::number(puerto_), QStringLiteral("--store"), almacen};
        if (!modo.isEmpty()) {
            args.append(modo);
        }
        proceso_.start(kBin + QStringLiteral("/bascula-sim"), args);
        EXPECT_TRUE(proceso_.waitForReadyRead(5000)) << "the simulator did not start";
    }
    ~Simulador()
    {
        proceso_.terminate();
        proceso_.waitForFinished(5000);
    }
    Simulador(const Simulador&) = delete;
    Simulador& operator=(const Simulador&) = delete;
    QString direccion() const { return QStringLiteral("127.0.0.1:%1").arg(puerto_); }
    // The most connections a stalling simulator held at once.
    int maximoAbiertas()
    {
        proceso_.waitForReadyRead(200);
        int maximo = 0;
        for (const QByteArray& l : proceso_.readAllStandardOutput().split('\n')) {
            if (l.startsWith("abiertas ")) {
                maximo = std::max(maximo, l.mid(9).toInt());
            }
        }
        return maximo;
    }

private:
    int puerto_;
    QProcess proceso_;
};

}  // namespace zelvanto::prueba
