#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zelvanto {

// Waits for one Firebird event on an attachment of its own. The client library calls back on its
// own thread; a worker thread of this object re-registers after every delivery and hands each
// real alert (never the first, baseline delivery) to `aviso` with the number of posts it carries.
// `aviso` runs on that worker thread: the owner moves it to its own thread.
class EscuchaEvento {
public:
    using Aviso = std::function<void(unsigned veces)>;

    // Opens the attachment and registers; throws FbError when it cannot.
    EscuchaEvento(const QString& baseDatos, const QStringList& parametros, const QString& evento, Aviso aviso);
    ~EscuchaEvento();
    EscuchaEvento(const EscuchaEvento&) = delete;
    EscuchaEvento& operator=(const EscuchaEvento&) = delete;

    // True while the attachment still answers (a dropped link is otherwise never reported).
    bool vivo();

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

}  // namespace zelvanto
