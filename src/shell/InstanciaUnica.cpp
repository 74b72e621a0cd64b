#include "shell/InstanciaUnica.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

#include <unistd.h>

namespace zelvanto {

namespace {

constexpr int kEsperaMs = 1000;
const QByteArray kMuestra = QByteArrayLiteral("muestra\n");

}  // namespace

InstanciaUnica::InstanciaUnica(const QString& raiz, QObject* padre) : QObject(padre)
{
    const QByteArray huella = QCryptographicHash::hash(QDir(raiz).absolutePath().toUtf8(), QCryptographicHash::Sha256);
    nombre_ = QStringLiteral("zelvanto-%1-%2").arg(::getuid()).arg(QString::fromLatin1(huella.toHex().left(16)));
    connect(&servidor_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = servidor_.nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // The later start's command line is not read: only its request counts.
                if (s->readAll().contains(kMuestra)) {
                    Q_EMIT pedida();
                }
            });
        }
    });
}

bool InstanciaUnica::hayOtra()
{
    QLocalSocket otra;
    otra.connectToServer(nombre_);
    if (otra.waitForConnected(kEsperaMs)) {
        otra.write(kMuestra);
        otra.waitForBytesWritten(kEsperaMs);
        otra.disconnectFromServer();
        return true;
    }
    // Nobody answers: a socket left by an instance that died is taken over.
    QLocalServer::removeServer(nombre_);
    servidor_.setSocketOptions(QLocalServer::UserAccessOption);
    servidor_.listen(nombre_);
    return false;
}

}  // namespace zelvanto
