#pragma once

// Programs the tests start: simulated scales and free loopback ports.

#include <QDeadlineTimer>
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
    // On a free port, or on `puerto` (a scale started again where it was).
    explicit Simulador(const QString& almacen, const QStringList& opciones = {}, int puerto = 0)
        : puerto_(puerto > 0 ? puerto : puertoLibre())
    {
        QStringList args = {QStringLiteral("--port"), QString::number(puerto_), QStringLiteral("--store"), almacen};
        args.append(opciones);
        proceso_.start(kBin + QStringLiteral("/bascula-sim"), args);
        EXPECT_TRUE(proceso_.waitForReadyRead(5000)) << "the simulator did not start";
    }
    // Asked to end, and killed when it does not within a second: a console program on Windows
    // gets no request to end that could reach it.
    ~Simulador()
    {
        proceso_.terminate();
        if (!proceso_.waitForFinished(1000)) {
            proceso_.kill();
            proceso_.waitForFinished(5000);
        }
    }
    Simulador(const Simulador&) = delete;
    Simulador& operator=(const Simulador&) = delete;
    QString direccion() const { return QStringLiteral("127.0.0.1:%1").arg(puerto_); }
    int puerto() const { return puerto_; }
    // The most connections a stalling simulator held at once.
    int maximoAbiertas()
    {
        proceso_.waitForReadyRead(200);
        salida_ += proceso_.readAllStandardOutput();
        int maximo = 0;
        for (const QByteArray& l : salida_.split('\n')) {
            if (l.startsWith("abiertas ")) {
                maximo = std::max(maximo, l.mid(9).toInt());
            }
        }
        return maximo;
    }

    // Waits, at most `ms`, until the simulator has said `linea` `veces` times in all.
    bool espera(const QByteArray& linea, int veces, int ms)
    {
        QDeadlineTimer plazo(ms);
        while (salida_.split('\n').count(linea) < veces) {
            if (plazo.hasExpired()) {
                return false;
            }
            proceso_.waitForReadyRead(50);
            salida_ += proceso_.readAllStandardOutput();
        }
        return true;
    }

private:
    int puerto_;
    QProcess proceso_;
    QByteArray salida_;
};

}  // namespace zelvanto::prueba
