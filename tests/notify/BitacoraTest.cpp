/*
 * Checks the two logs that Bitacora writes, byte by byte. GuardaLog appends dated lines to a file
 * under the root folder and throws when it cannot write; Log writes the start-up file in the
 * working folder and stays silent on failure. LogAbierto keeps the first file open for a scope and
 * may be nested. The clock and the regional formats are supplied by the tests, so the expected
 * bytes are the same on every machine and at any hour.
 */
#include "notify/Bitacora.h"
#include "support/Archivos.h"
#include "support/CarpetaPrueba.h"
#include "support/EnCarpeta.h"
#include "support/Equipo.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// The C locale gives AM and PM in plain letters, whatever the language of the machine that runs
// the tests.
FormatosRegionales formatosFijos()
{
    FormatosRegionales f;
    f.separadorFecha = QStringLiteral("/");
    f.separadorHora = QStringLiteral(":");
    f.horaLarga = QStringLiteral("hh:mm:ss AP");
    f.locale = QLocale::c();
    return f;
}

class BitacoraTest : public ::testing::Test {
protected:
    CarpetaPrueba raiz_;
    // The clock of the log. The lambda below reads it at the time of each line, so a test moves
    // time by assigning to it.
    QDateTime ahora_{QDate(2026, 12, 15), QTime(15, 4, 5)};
    Bitacora bitacora_{RutasDravonquil(raiz_.ruta()), formatosFijos(), CodigoDePrueba(), [this] { return ahora_; }};
};

}  // namespace

TEST_F(BitacoraTest, GuardaLogCreaLaCarpetaYAgregaLineasEnAnsi)
{
    const QString archivo = raiz_.ruta(QStringLiteral("logs/ZelvantoLog.txt"));
    EXPECT_EQ(bitacora_.archivoLog(), archivo);
    bitacora_.GuardaLog(QStringLiteral("Error por rol duplicado en el artículo Jamón"));
    // One byte per accented letter: \xED is í and \xF3 is ó. The literal is cut after \xED because
    // the c that follows is a hexadecimal digit and would be taken into the escape. The time
    // appears twice, as 15:04 with the date and as 03:04:05 PM in the long format.
    EXPECT_EQ(Contenido(archivo), QByteArray("15/12/2026 15:04 03:04:05 PM  Error por rol duplicado en el art\xED"
                                             "culo Jam\xF3"
                                             "n\r\n"));

    ahora_ = QDateTime(QDate(2026, 12, 16), QTime(9, 0, 0));
    // An empty text still gives a line with its date. In the next call the line break inside the
    // text is kept, and its second half gets no date of its own.
    bitacora_.GuardaLog(QString());
    bitacora_.GuardaLog(QStringLiteral("uno\r\ndos"));
    EXPECT_EQ(Contenido(archivo), QByteArray("15/12/2026 15:04 03:04:05 PM  Error por rol duplicado en el art\xED"
                                             "culo Jam\xF3"
                                             "n\r\n"
                                             "16/12/2026 09:00 09:00:00 AM  \r\n"
                                             "16/12/2026 09:00 09:00:00 AM  uno\r\ndos\r\n"));
}

TEST_F(BitacoraTest, GuardaLogSinRaizFallaConElCodigoDelSistema)
{
    Bitacora sinRaiz(RutasDravonquil(raiz_.ruta(QStringLiteral("no/existe"))), formatosFijos(), CodigoDePrueba());
    try {
        sinRaiz.GuardaLog(QStringLiteral("x"));
        FAIL() << "expected an I/O error";
    } catch (const ErrorEntradaSalida& e) {
        // ENOENT, because the parent of the logs folder does not exist and is not created on the
        // way.
        EXPECT_EQ(e.codigo(), ENOENT);
    }
    EXPECT_FALSE(QDir(raiz_.ruta(QStringLiteral("no"))).exists());  // only the last level is ever created

    // A folder where the file should be: the open fails.
    QDir(raiz_.ruta()).mkpath(QStringLiteral("logs/ZelvantoLog.txt"));
    EXPECT_THROW(bitacora_.GuardaLog(QStringLiteral("x")), ErrorEntradaSalida);

    // A link where the file should be is an error, and what it points to stays as it was.
    QDir(raiz_.ruta(QStringLiteral("logs/ZelvantoLog.txt"))).removeRecursively();
    const QString victima = raiz_.ruta(QStringLiteral("victima"));
    {
        // The inner scope closes the file, so its size can be judged at the end.
        QFile f(victima);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(victima, raiz_.ruta(QStringLiteral("logs/ZelvantoLog.txt"))));
    // The link is refused both when GuardaLog opens the file itself and when a holder is alive.
    for (const bool abierto : {false, true}) {
        // Built outside the try block, so the holder itself may not throw here; the error has to
        // come from GuardaLog.
        const std::optional<LogAbierto> log = abierto ? std::make_optional<LogAbierto>(bitacora_) : std::nullopt;
        try {
            bitacora_.GuardaLog(QStringLiteral("x"));
            FAIL() << "expected an I/O error";
        } catch (const ErrorEntradaSalida& e) {
            // ELOOP is the system's answer when a file is opened without following links and the
            // path is one.
            EXPECT_EQ(e.codigo(), ELOOP);
        }
    }
    EXPECT_EQ(QFile(victima).size(), 0);
}

// Lines logged while the file is held open are there the moment they are logged, in order, and
// an inner holder leaves the outer one's file open.
TEST_F(BitacoraTest, ConElLogAbiertoCadaLineaSeEscribeAlMomento)
{
    const QString archivo = bitacora_.archivoLog();
    bitacora_.GuardaLog(QStringLiteral("antes"));
    {
        const LogAbierto log(bitacora_);
        bitacora_.GuardaLog(QStringLiteral("uno"));
        {
            const LogAbierto dentro(bitacora_);
            bitacora_.GuardaLog(QStringLiteral("dos"));
        }
        bitacora_.GuardaLog(QStringLiteral("tres"));
        // Read while the outer holder is still alive, so the lines cannot have waited for the file
        // to close. "tres" also shows that the end of the inner holder did not stop the outer one.
        EXPECT_EQ(Contenido(archivo), QByteArray("15/12/2026 15:04 03:04:05 PM  antes\r\n"
                                                 "15/12/2026 15:04 03:04:05 PM  uno\r\n"
                                                 "15/12/2026 15:04 03:04:05 PM  dos\r\n"
                                                 "15/12/2026 15:04 03:04:05 PM  tres\r\n"));
    }
    // With both holders gone, GuardaLog still appends by itself.
    bitacora_.GuardaLog(QStringLiteral("después"));
    EXPECT_TRUE(Contenido(archivo).endsWith("  despu\xE9s\r\n"));
}

TEST_F(BitacoraTest, LogDeInicioEnLaCarpetaDeTrabajo)
{
    CarpetaPrueba trabajo;
    const EnCarpeta en(trabajo.ruta());
    int repintadas = 0;
    // Called once for each Log, the empty one included, hence 2.
    bitacora_.repinta = [&] { ++repintadas; };
    bitacora_.Log(QStringLiteral("\r\nCrear archivo log."));
    bitacora_.Log(QString());
    EXPECT_EQ(repintadas, 2);
    EXPECT_EQ(bitacora_.nLog(), QStringLiteral("LogZelvanto.text"));
    // The first call writes the time, the text with its leading line break and a closing one. The
    // second, with an empty text, adds a bare line break and no time, unlike GuardaLog.
    EXPECT_EQ(Contenido(trabajo.ruta(QStringLiteral("LogZelvanto.text"))),
              QByteArray("15:04:05: \r\nCrear archivo log.\r\n\r\n"));
}

TEST_F(BitacoraTest, LogDeInicioQueNoPuedeEscribirNoFallaYGuardaLogSigue)
{
    CarpetaPrueba base;
    const QString perdida = base.ruta(QStringLiteral("perdida"));
    QDir().mkdir(perdida);
    const EnCarpeta en(perdida);
    QDir().rmdir(perdida);  // the working folder is gone: nothing can be created in it
    EXPECT_NO_THROW(bitacora_.Log(QStringLiteral("x")));
    EXPECT_FALSE(QFile::exists(perdida + QStringLiteral("/LogZelvanto.text")));
    // This log lives under the root folder, so losing the working folder does not touch it.
    bitacora_.GuardaLog(QStringLiteral("sigue"));
    EXPECT_TRUE(Contenido(bitacora_.archivoLog()).endsWith("  sigue\r\n"));
}
