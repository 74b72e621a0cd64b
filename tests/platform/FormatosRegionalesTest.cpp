/*
 * Checks the date and time texts built from separators and patterns, which are either set on the
 * object or read by delSistema from ZELVANTO_ environment variables, and also the form and value
 * of the program version. Those variables belong to the whole process, so the test that sets them
 * has to remove them again.
 */
#include "platform/FormatosRegionales.h"
#include "platform/Version.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zelvanto;

TEST(FormatosRegionales, FechaHoraDelLogConSeparadoresYHoraLarga)
{
    const QDateTime momento(QDate(2026, 3, 5), QTime(14, 7, 9));
    struct Caso {
        QString sepFecha, sepHora, horaLarga, esperado;
    };
    // The text is the date, hours and minutes, then the time once more in the long pattern. Only
    // that last part follows horaLarga: in the second row 14:07 becomes 14.07 through the
    // separator, while "h:mm:ss AP" keeps its own colons and gives 2:07:09 PM.
    const Caso casos[] = {
        {QStringLiteral("/"), QStringLiteral(":"), QStringLiteral("HH:mm:ss"),
         QStringLiteral("05/03/2026 14:07 14:07:09")},
        {QStringLiteral("-"), QStringLiteral("."), QStringLiteral("h:mm:ss AP"),
         QStringLiteral("05-03-2026 14.07 2:07:09 PM")},
        {QStringLiteral("."), QStringLiteral(":"), QStringLiteral("hh:mm:ss ap"),
         QStringLiteral("05.03.2026 14:07 02:07:09 pm")},
    };
    for (const Caso& c : casos) {
        FormatosRegionales f;
        f.separadorFecha = c.sepFecha;
        f.separadorHora = c.sepHora;
        f.horaLarga = c.horaLarga;
        EXPECT_EQ(f.fechaHoraLog(momento), c.esperado);
    }
    FormatosRegionales f;
    f.separadorHora = QStringLiteral(".");
    // Despite its name, horaCorta includes the seconds, and it pads each part to two digits.
    EXPECT_EQ(f.horaCorta(QTime(9, 5, 3)), QStringLiteral("09.05.03"));
}

TEST(FormatosRegionales, ElEntornoSobrescribeAlSistema)
{
    qputenv("ZELVANTO_SEP_FECHA", QByteArray("-"));
    qputenv("ZELVANTO_SEP_HORA", QByteArray("."));
    qputenv("ZELVANTO_HORA_LARGA", QByteArray("HH.mm.ss"));
    qputenv("ZELVANTO_FECHA_CORTA", QByteArray("yyyy-MM-dd"));
    const FormatosRegionales f = FormatosRegionales::delSistema();
    // Removed before f is used: the object must keep the pattern it read when it was built and not
    // look at the environment again.
    qunsetenv("ZELVANTO_FECHA_CORTA");
    EXPECT_EQ(f.fechaCortaDe(QDate(2026, 3, 1)), QStringLiteral("2026-03-01"));
    qunsetenv("ZELVANTO_SEP_FECHA");
    qunsetenv("ZELVANTO_SEP_HORA");
    qunsetenv("ZELVANTO_HORA_LARGA");
    EXPECT_EQ(f.fechaHoraLog(QDateTime(QDate(2026, 12, 1), QTime(8, 0, 1))),
              QStringLiteral("01-12-2026 08.00 08.00.01"));
    // Without overrides the system's long time format carries no time zone.
    EXPECT_FALSE(FormatosRegionales::delSistema().horaLarga.contains(u't'));
}

TEST(Version, CuatroNumerosDeLaVersionDelProyecto)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(VersionPrograma()).hasMatch());
    EXPECT_EQ(VersionPrograma(), QStringLiteral(ZELVANTO_PROJECT_VERSION));
}
