/*
 * Rewrites named parameters as positional ones in a single pass from left to right. Each turn of
 * the loop consumes one piece (a quoted text, a comment, a parameter or one character), and all
 * but parameters are copied unchanged. "a = :id AND b = ':x'" becomes "a = ? AND b = ':x'" with
 * the names {ID}.
 */
#include "db/ParametrosNombrados.h"

namespace zelvanto {

namespace {

bool iniciaNombre(QChar c)
{
    // ASCII letters only: a colon before a digit or an accented letter is copied as plain text.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool siguesNombre(QChar c)
{
    return iniciaNombre(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

}  // namespace

SqlPosicional ConviertePosicional(const QString& sql)
{
    SqlPosicional r;
    r.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // A literal or quoted name runs to the matching quote; a doubled quote stays inside.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // For an unclosed quote j ends at n, and the cap keeps the slice inside the text.
            const qsizetype fin = std::min(j + 1, n);
            r.sql += QStringView(sql).mid(i, fin - i);
            i = fin;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            // Stops before the line break, which the last branch then copies.
            qsizetype j = sql.indexOf(u'\n', i);
            j = j < 0 ? n : j;
            r.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            r.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u':' && i + 1 < n && iniciaNombre(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && siguesNombre(sql.at(j))) {
                ++j;
            }
            r.nombres.append(sql.mid(i + 1, j - i - 1).toUpper());
            r.sql += u'?';
            i = j;
        } else {
            r.sql += c;
            ++i;
        }
    }
    return r;
}

}  // namespace zelvanto
