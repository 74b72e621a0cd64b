#pragma once

#include <QString>

#include <stdexcept>

namespace zelvanto {

// The project's one error, thrown by every floor: the text a person reads, and what failed (a file,
// a setting, a statement; empty when the text says it all). The kinds below add what their
// handlers need; FbError (db/) adds the Firebird status codes. Caught where a whole operation ends
// (a cycle, a save, a connection attempt, an e-mail) and shown there once.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& texto, QString que = {});

    const QString& texto() const { return texto_; }
    const QString& que() const { return que_; }

private:
    QString texto_;
    QString que_;
};

// A value that cannot be read as the type asked for (a text that is not a whole number, ...).
class ErrorConversion : public Error {
public:
    explicit ErrorConversion(const QString& texto, QString que = {});
};

// A failed file operation, with the operating system's error code; what failed is the path.
class ErrorEntradaSalida : public Error {
public:
    ErrorEntradaSalida(int codigo, const QString& ruta);
    // With our own words for the cause, instead of the system's.
    ErrorEntradaSalida(int codigo, const QString& ruta, const QString& causa);
    int codigo() const { return codigo_; }

private:
    int codigo_;
};

// The text shown to the user for any exception: an Error's own text, or the words of another (every
// message of ours is UTF-8).
QString TextoDeError(const std::exception& e);

// The system's own words for an errno value, safe on any thread.
QString TextoDelSistema(int codigo);

}  // namespace zelvanto
