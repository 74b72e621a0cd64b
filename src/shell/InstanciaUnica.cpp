/*
 * Finds or becomes the one desktop of a user and installation, over a local socket named after the
 * root path. The constructor computes the name and wires the answering side, but does not listen
 * yet. hayOtra first acts as a client, sending kMuestra and awaiting kSoyZelvanto, and tries to
 * listen only when that answer does not come. Until it has been called, later starts find nobody
 * here.
 */
#include "shell/InstanciaUnica.h"

#include "platform/CanalLocal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>

namespace zelvanto {

namespace {

constexpr int kEsperaMs = 1000;
const QByteArray kMuestra = QByteArrayLiteral("muestra\n");
const QByteArray kSoyZelvanto = QByteArrayLiteral("zelvanto\n");

bool esDeEsteUsuario(const QLocalSocket& s, bool soyServidor)
{
    return DelMismoUsuario(s.socketDescriptor(), soyServidor);
}

}  // namespace

InstanciaUnica::InstanciaUnica(const QString& raiz, QObject* padre) : QObject(padre)
{
    // Sixteen hex digits of the digest keep the name short whatever the path's length or
    // characters. absolutePath does not resolve symbolic links, so a root reached through a link
    // gets another name.
    const QByteArray huella = QCryptographicHash::hash(QDir(raiz).absolutePath().toUtf8(), QCryptographicHash::Sha256);
    nombre_ = NombreCanalLocal(QStringLiteral("zelvanto-") + QString::fromLatin1(huella.toHex().left(16)));
    connect(&servidor_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = servidor_.nextPendingConnection()) {
            // Connected before the user check, so that a rejected socket is deleted too.
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            if (!esDeEsteUsuario(*s, true)) {
                s->abort();
                continue;
            }
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // The later start's command line is not read: only its request counts.
                if (s->readAll().contains(kMuestra)) {
                    // Flushed before the signal, whose slots may take their time: the other side
                    // waits only kEsperaMs for this answer.
                    s->write(kSoyZelvanto);
                    s->flush();
                    Q_EMIT pedida();
                }
            });
        }
    });
}

bool InstanciaUnica::hayOtra()
{
    if (nombre_.isEmpty()) {
        aviso_ = QStringLiteral(
            "No se pudo comprobar si ya corre otro Zelvanto de este usuario: no hay una carpeta de ejecución "
            "propia del usuario (XDG_RUNTIME_DIR).");
        return false;
    }
    QLocalSocket otra;
    otra.connectToServer(nombre_);
    if (otra.waitForConnected(kEsperaMs)) {
        if (!esDeEsteUsuario(otra, false)) {
            aviso_ = QStringLiteral(
                         "El nombre %1, que usa Zelvanto para no abrirse dos veces, lo tenía un programa de "
                         "otro usuario; se tomó para este.")
                         .arg(nombre_);
        } else {
            // The answer is awaited in an event loop of its own, so that an instance in this very
            // process (the tests) can give it.
            QEventLoop espera;
            // The answer or the timer ends the loop, whichever comes first; after a timeout
            // nothing has been read and the holder counts as not Zelvanto.
            QTimer::singleShot(kEsperaMs, &espera, &QEventLoop::quit);
            connect(&otra, &QLocalSocket::readyRead, &espera, &QEventLoop::quit);
            otra.write(kMuestra);
            otra.flush();
            espera.exec();
            if (otra.readAll().startsWith(kSoyZelvanto)) {
                otra.disconnectFromServer();
                return true;
            }
            aviso_ = QStringLiteral(
                         "El nombre %1, que usa Zelvanto para no abrirse dos veces, lo tenía un programa "
                         "que no es Zelvanto; se tomó para este.")
                         .arg(nombre_);
        }
        otra.abort();
    }
    // Nobody answers, or not as our instance: the name is taken over.
    QLocalServer::removeServer(nombre_);
    // Has to precede listen, which applies the option when it creates the channel.
    servidor_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!servidor_.listen(nombre_)) {
        aviso_ = QStringLiteral("Zelvanto no podrá traer esta ventana al frente si se abre otra vez: %1")
                     .arg(servidor_.errorString());
    }
    return false;
}

}  // namespace zelvanto
