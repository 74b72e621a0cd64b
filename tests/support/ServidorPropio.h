#pragma once

// A Firebird server of a test's own: scripts/fbserver on a root and loopback ports of its own, for
// tests that stop it, kill it or start it again without touching the shared test server.

#include "support/Procesos.h"
#include "support/ServidorPrueba.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace zelvanto::prueba {

class ServidorPropio {
public:
    explicit ServidorPropio(QString raiz) : raiz_(std::move(raiz)), puerto_(puertoLibre()), aux_(puertoLibre())
    {
        while (aux_ == puerto_) {
            aux_ = puertoLibre();
        }
        arrancado_ = ejecuta(QStringLiteral("start"));
    }
    ~ServidorPropio() { ejecuta(QStringLiteral("stop")); }
    ServidorPropio(const ServidorPropio&) = delete;
    ServidorPropio& operator=(const ServidorPropio&) = delete;

    bool arrancado() const { return arrancado_; }
    bool arranca() { return ejecuta(QStringLiteral("start")); }
    // A clean stop: the server tells its clients.
    bool para() { return ejecuta(QStringLiteral("stop")); }
    // SIGKILL: the clients hear nothing.
    bool mata() { return ejecuta(QStringLiteral("kill")); }

    ServidorPrueba servidor() const
    {
        ServidorPrueba s;
        s.host = QStringLiteral("127.0.0.1/%1").arg(puerto_);
        QFile archivo(raiz_ + QStringLiteral("/sysdba.password"));
        if (archivo.open(QIODevice::ReadOnly)) {
            s.password = QString::fromUtf8(archivo.readAll()).trimmed();
        }
        return s;
    }

private:
    bool ejecuta(const QString& orden) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FB_TEST_ROOT"), raiz_);
        env.insert(QStringLiteral("FB_TEST_PORT"), QString::number(puerto_));
        env.insert(QStringLiteral("FB_TEST_AUX_PORT"), QString::number(aux_));
        env.remove(QStringLiteral("FB_TEST_SYSDBA_PASSWORD"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral(ZELVANTO_SCRIPTS_DIR "/fbserver"), {orden});
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QString raiz_;
    int puerto_;
    int aux_;
    bool arrancado_ = false;
};

}  // namespace zelvanto::prueba
