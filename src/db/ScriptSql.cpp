/*
 * Splits a script into statements and runs them in order on one transaction. DivideScript works
 * through the text line by line, carrying the open quote, the current terminator and the
 * unfinished statement from one line to the next. EjecutorScript::ejecuta then sends each
 * statement through a single Consulta, with commits placed around DDL, and offers failures to the
 * callback.
 */
#include "db/ScriptSql.h"

#include "db/Conexion.h"
#include "db/Consulta.h"
#include "db/FbError.h"
#include "db/Transaccion.h"

#include <QRegularExpression>

#include <stdexcept>

namespace zelvanto {

namespace {

const QRegularExpression& setTerm()
{
    static const QRegularExpression re(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Matches the whole statement, so a COMMIT with other words after it is run like any other
// statement.
bool esCommitWork(const QString& sentencia)
{
    static const QRegularExpression re(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sentencia).hasMatch();
}

}  // namespace

QStringList DivideScript(const QString& script)
{
    QStringList sentencias;
    QString terminador = QStringLiteral(";");
    QString actual;
    QChar comilla;  // the quote we are inside of, or null
    const QStringList lineas = script.split(u'\n');
    for (QString linea : lineas) {
        if (linea.endsWith(u'\r')) {
            linea.chop(1);
        }
        // Inside an open quote a blank line or one starting with "--" is part of the literal and
        // has to be kept.
        if (comilla.isNull()) {
            const QString recortada = linea.trimmed();
            if (recortada.isEmpty() || recortada.startsWith(QStringLiteral("--"))) {
                continue;
            }
        }
        // Start of the part of this line not yet moved into `actual`.
        qsizetype inicio = 0;
        for (qsizetype i = 0; i < linea.size(); ++i) {
            const QChar c = linea.at(i);
            if (!comilla.isNull()) {
                if (c == comilla) {
                    comilla = QChar();
                }
                continue;
            }
            if (c == u'\'' || c == u'"') {
                comilla = c;
                continue;
            }
            if (QStringView(linea).mid(i).startsWith(terminador)) {
                actual += QStringView(linea).mid(inicio, i - inicio);
                const QString sentencia = actual.trimmed();
                actual.clear();
                // Skips the rest of a terminator of several characters; the loop's own ++i takes
                // the last one. With "^^" at 4, i becomes 5 and the next statement starts at 6.
                i += terminador.size() - 1;
                inicio = i + 1;
                if (sentencia.isEmpty()) {
                    continue;
                }
                // The command itself ends with the old terminator: under ";" the text "SET TERM ^
                // ;" arrives here as "SET TERM ^". The new one applies at once, even to the rest
                // of the line.
                const QRegularExpressionMatch m = setTerm().match(sentencia);
                if (m.hasMatch()) {
                    terminador = m.captured(1);
                } else {
                    sentencias.append(sentencia);
                }
            }
        }
        actual += QStringView(linea).mid(inicio);
        // Puts back the line break that split() removed, so words on two lines do not run together
        // and literals keep their breaks.
        actual += u'\n';
    }
    if (!comilla.isNull()) {
        throw Error(QStringLiteral("El script tiene un texto sin cerrar"));
    }
    const QString resto = actual.trimmed();
    if (!resto.isEmpty()) {
        const QRegularExpressionMatch m = setTerm().match(resto);
        if (!m.hasMatch()) {
            sentencias.append(resto);  // a last statement without terminator still runs
        }
    }
    return sentencias;
}

EjecutorScript::EjecutorScript(Conexion& conexion, Transaccion& transaccion)
    : conexion_(conexion), transaccion_(transaccion)
{
}

void EjecutorScript::ejecuta(const QString& script, const AlFallar& alFallar)
{
    // The whole script is split first, so an unclosed quote throws before any statement has run.
    const QStringList sentencias = DivideScript(script);
    Consulta consulta(
        conexion_, transaccion_, QStringLiteral("Script"),
        {.iniciaTransaccion = true, .confirmaTrasEjecutar = false, .recortaChar = true, .parametrosNombrados = false});
    for (const QString& sentencia : sentencias) {
        if (esCommitWork(sentencia)) {
            transaccion_.confirma();
            continue;
        }
        try {
            if (!transaccion_.activa()) {
                transaccion_.inicia();
            }
            consulta.ponSQL(sentencia);
            const bool ddl = consulta.esDDL();
            if (ddl) {
                // What came before is committed first, so a DDL statement that fails at its own
                // commit (deferred work: an index over duplicates, an object in use) takes only
                // itself back.
                transaccion_.confirma();
            }
            consulta.ejecuta();
            consulta.cierra();
            if (ddl) {
                confirmaORevierte();
            }
        } catch (const FbError& e) {
            // Without a callback the statement is skipped. Going on does not roll back: work done
            // earlier in the open transaction stays pending. Rethrowing leaves the remaining
            // statements unrun.
            if (alFallar && !alFallar(e, sentencia)) {
                throw;
            }
        }
    }
}

void EjecutorScript::confirmaORevierte()
{
    try {
        transaccion_.confirma();
    } catch (const FbError&) {
        // A failed commit leaves the transaction open with the failed work in it.
        try {
            // Needed because confirma() keeps its handle when the commit fails; without the
            // rollback the next statement would find the transaction active and join it.
            transaccion_.cancela();
        } catch (const FbError&) {
            // the commit's error is the one to report
        }
        // The inner handler has ended here, so this rethrows the commit's error, which ejecuta()
        // then offers to its callback.
        throw;
    }
}

}  // namespace zelvanto
