/*
 * Checks that named parameters become question marks, with their names listed in upper case in
 * order of appearance.
 */
#include "db/ParametrosNombrados.h"

#include <gtest/gtest.h>

using namespace zelvanto;

TEST(ParametrosNombrados, SoloFueraDeTextosNombresYComentarios)
{
    struct Caso {
        const char* sql;
        const char* posicional;
        QStringList nombres;
    };
    // A repeated name is listed once per place, so the list matches the question marks one to one.
    // A doubled quote does not end a text, a line comment ends at the line break, and the colon in
    // x:1 is left as it is.
    const Caso casos[] = {
        {"WHERE nombre = :nombre and padre_id =:padre",
         "WHERE nombre = ? and padre_id =?",
         {QStringLiteral("NOMBRE"), QStringLiteral("PADRE")}},
        {"values (:ID, :id)", "values (?, ?)", {QStringLiteral("ID"), QStringLiteral("ID")}},
        {"select ':no' , \"a:b\" from t where x = :si",
         "select ':no' , \"a:b\" from t where x = ?",
         {QStringLiteral("SI")}},
        {"select 'it''s :no' from t -- :comentario\nwhere a=:a",
         "select 'it''s :no' from t -- :comentario\nwhere a=?",
         {QStringLiteral("A")}},
        {"/* :no */ select :a_1$x from t", "/* :no */ select ? from t", {QStringLiteral("A_1$X")}},
        {"select x:1 from t", "select x:1 from t", {}},
    };
    for (const Caso& c : casos) {
        const SqlPosicional r = ConviertePosicional(QString::fromUtf8(c.sql));
        EXPECT_EQ(r.sql, QString::fromUtf8(c.posicional)) << c.sql;
        EXPECT_EQ(r.nombres, c.nombres) << c.sql;
    }
}
