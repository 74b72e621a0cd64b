#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zelvanto {

class Conexion;
class FbError;
class Transaccion;

// Splits a script into statements: ";" ends a statement until "SET TERM x ;" makes x the
// terminator ("SET TERM ; x" restores it); blank lines and lines starting with "--" are skipped.
// SET TERM commands do not appear in the result. Throws Error when a quote is left open.
QStringList DivideScript(const QString& script);

// Runs scripts on one connection and transaction: the transaction starts when a statement finds it
// inactive, DDL is committed as soon as it has run (a DDL statement that fails at that commit is
// rolled back and counts as a failed statement), and "COMMIT WORK" commits.
class EjecutorScript {
public:
    // Decides about a statement that failed in the database; return true to go on with the next one.
    using AlFallar = std::function<bool(const FbError& error, const QString& sentencia)>;

    EjecutorScript(Conexion& conexion, Transaccion& transaccion);

    // A database error goes to alFallar (by default: skip the statement and go on); a false answer
    // rethrows it. Any other error ends the run and reaches the caller.
    void ejecuta(const QString& script, const AlFallar& alFallar = {});

private:
    void confirmaORevierte();

    Conexion& conexion_;
    Transaccion& transaccion_;
};

}  // namespace zelvanto
