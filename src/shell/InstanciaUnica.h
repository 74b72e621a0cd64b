#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace zelvanto {

// At most one desktop per user and installation: a second start finds the first through a local
// channel, asks it to come forward and ends. The channel is the user's own (NombreCanalLocal), its
// name is the installation root's, and each side checks that the other runs as the same user; so
// another user can neither take the name nor receive the request.
class InstanciaUnica : public QObject {
    Q_OBJECT

public:
    explicit InstanciaUnica(const QString& raiz, QObject* padre = nullptr);

    // True when our other instance answered and was asked to come forward; otherwise this one now
    // listens for later starts (taking the name over from whatever held it) and aviso() says why
    // it could not be sure, when it could not.
    bool hayOtra();

    QString nombre() const { return nombre_; }
    const QString& aviso() const { return aviso_; }

Q_SIGNALS:
    // A later start asked this one to come forward.
    void pedida();

private:
    QString nombre_;
    QString aviso_;
    QLocalServer servidor_;
};

}  // namespace zelvanto
