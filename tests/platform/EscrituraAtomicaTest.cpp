// A file replaced whole on either system: the reader sees the old file or the new one, a writer
// that never confirms leaves nothing, dead writers' leftovers go, and a read-only file is refused.

#include "platform/Errores.h"
#include "platform/EscrituraDurable.h"
#include "support/Archivos.h"
#include "support/CarpetaPrueba.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// System is in the filter because Qt lists broken links and other special files under it, and
// Hidden so that no leftover escapes. The pattern takes both the bare .tmp and the longer form
// with a process number.
QStringList Temporales(const CarpetaPrueba& carpeta)
{
    return QDir(carpeta.ruta()).entryList({QStringLiteral("*.tmp*")}, QDir::Files | QDir::System | QDir::Hidden);
}

}  // namespace

TEST(EscrituraAtomica, ReemplazaEnteroYSinConfirmarNoToca)
{
    const CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("dibalscopItems2.Txt"));
    // What a writer that died left, under the name it would use.
    ASSERT_TRUE(EscribeArchivo(ruta + QStringLiteral(".tmp.999999999.aBcDeF"), "a medias"));
    // A bare .tmp, with no process number in its name, has to go as well.
    ASSERT_TRUE(EscribeArchivo(ruta + QStringLiteral(".tmp"), "de antes"));

    EscribeAtomico(ruta, "primero\r\n");
    EXPECT_EQ(Contenido(ruta), "primero\r\n");
    EXPECT_TRUE(Temporales(carpeta).isEmpty()) << Temporales(carpeta).join(u' ').toStdString();

    {
        ArchivoAtomico archivo(ruta);
        archivo.escribe("segundo, ");
        archivo.escribe("en partes");
        EXPECT_EQ(Contenido(ruta), "primero\r\n") << "untouched until confirmed";
        archivo.confirma();
    }
    EXPECT_EQ(Contenido(ruta), "segundo, en partes");
    {
        ArchivoAtomico nunca(ruta);
        // The object is destroyed without confirma, which must drop both the text and its
        // temporary file.
        nunca.escribe("nunca confirmado");
    }
    EXPECT_EQ(Contenido(ruta), "segundo, en partes");
    EXPECT_TRUE(Temporales(carpeta).isEmpty()) << Temporales(carpeta).join(u' ').toStdString();
}

TEST(EscrituraAtomica, UnArchivoDeSoloLecturaSeRechazaYSeAgregaAlFinal)
{
    const CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("Zelvanto.ini"));
    ASSERT_TRUE(EscribeArchivo(ruta, "[servidor]\r\n"));
    // On POSIX a rename over this file would need write permission on the folder alone, so the
    // file's own mode has to be looked at for the refusal.
    ASSERT_TRUE(QFile::setPermissions(ruta, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    try {
        EscribeAtomico(ruta, "otro");
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const ErrorEntradaSalida& e) {
        EXPECT_EQ(e.codigo(), EACCES);
        EXPECT_TRUE(e.texto().contains(QStringLiteral("solo lectura"))) << e.texto().toStdString();
    }
    EXPECT_EQ(Contenido(ruta), "[servidor]\r\n");
    // Windows will not delete a read-only file, so the owner can write again before the test ends.
    ASSERT_TRUE(QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner));

    const QString log = carpeta.ruta(QStringLiteral("ZelvantoLog.txt"));
    // AgregaAArchivo reports by its return value, 0 or an error code, and creates a missing file
    // but not a missing folder.
    EXPECT_EQ(AgregaAArchivo(log, "uno\r\n"), 0);
    EXPECT_EQ(AgregaAArchivo(log, "dos\r\n"), 0);
    EXPECT_EQ(Contenido(log), "uno\r\ndos\r\n");
    EXPECT_NE(AgregaAArchivo(carpeta.ruta(QStringLiteral("no-existe/ZelvantoLog.txt")), "x"), 0);
}
