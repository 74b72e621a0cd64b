#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace zelvanto {

// At most one desktop per user and installation: a second start finds the first through a local
// socket, asks it to come forward and ends. The name is the user's and the installation root's, so
// two installations of one machine, or two users, never meet.
class InstanciaUnica : public QObject {
    Q_OBJECT

public:
    explicit InstanciaUnica(const QString& raiz, QObject* padre = nullptr);

    // True when another instance answered and was asked to come forward; otherwise this one now
    // listens for later starts.
    bool hayOtra();

    QString nombre() const { return nombre_; }

Q_SIGNALS:
    // A later start asked this one to come forward.
    void pedida();

private:
    QString nombre_;
    QLocalServer servidor_;
};

}  // namespace zelvanto
