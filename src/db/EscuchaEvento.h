#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zelvanto {

class CodigoAnsi;
class Conexion;

// Posts an event from a transaction of its own on `conexion`, committed; throws FbError.
void PublicaEvento(Conexion& conexion, const QString& evento);

// Waits for a few Firebird events on an attachment of its own. The client library calls back on
// its own thread; a worker thread of this object re-registers after every delivery and hands each
// real alert (never the first, baseline delivery) to `aviso`: the event's place in the list and
// the number of posts it carries, once per event that was posted.
// `aviso` runs on that worker thread: the owner moves it to its own thread. No exception, of the
// client library or of `aviso`, ever leaves either thread.
//
// It knows when it stops listening (a registration the server refuses, the server going away) and
// says so once through `perdido`, on the worker thread; a link that drops silently is caught by
// vivo(), which pings.
class EscuchaEvento {
public:
    using Aviso = std::function<void(int evento, unsigned veces)>;
    using Perdido = std::function<void(const QString& motivo)>;

    // Opens the attachment, registers, and returns once the server's first answer is in, so that
    // every post committed after it counts. Throws FbError when it cannot open or register, and
    // Error when that answer does not come.
    // Event names and database text in `codigo`, which outlives it.
    EscuchaEvento(const CodigoAnsi& codigo, const QString& baseDatos, const QStringList& parametros,
                  const QStringList& eventos, Aviso aviso, Perdido perdido = {});
    ~EscuchaEvento();
    EscuchaEvento(const EscuchaEvento&) = delete;
    EscuchaEvento& operator=(const EscuchaEvento&) = delete;

    // True while it still listens and the attachment answers a ping.
    bool vivo();
    // False once it stopped listening; motivo() then says why.
    bool escuchando() const;
    QString motivo() const;

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

}  // namespace zelvanto
