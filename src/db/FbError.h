#pragma once

#include "platform/Errores.h"

#include <QString>

#include <stdexcept>
#include <vector>

namespace Firebird {
class IStatus;
}

namespace zelvanto {

class CodigoAnsi;

// A failure reported by the Firebird client: the first ISC status code and the server's text. Its
// what() puts a sentence of ours before that text for the errors a shop meets.
class FbError : public Error {
public:
    // `codigos`: every ISC code of the status vector, in order (the first alone when empty).
    FbError(long codigo, const QString& mensaje, std::vector<long> codigos = {});
    // The status's codes and text; text that is not UTF-8 (database text) is read in `codigo`.
    static FbError de(Firebird::IStatus* estado, const CodigoAnsi& codigo);

    long codigo() const { return codigo_; }
    const std::vector<long>& codigos() const { return codigos_; }
    // The server's own text.
    const QString& mensaje() const { return mensaje_; }

private:
    long codigo_;
    QString mensaje_;
    std::vector<long> codigos_;
};

// The Spanish sentence for the first code it knows (login refused, no server, database not found or
// shut down, a value too long); empty for the rest.
QString FraseDeFirebird(const std::vector<long>& codigos);

}  // namespace zelvanto
