// Whole-file replacement and appends never reach a file through a planted link, and temporary files
// of a killed run do not pile up.

#include "platform/Errores.h"
#include "platform/EscrituraDurable.h"
#include "support/Archivos.h"
#include "support/CarpetaPrueba.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

using namespace zelvanto;
using namespace zelvanto::prueba;

TEST(EscrituraDurable, ReemplazoAtomicoSinSeguirEnlacesNiDejarTemporales)
{
    const CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("dibalscopItems2.Txt"));
    const QString victima = carpeta.ruta(QStringLiteral("victima"));
    ASSERT_TRUE(EscribeArchivo(victima, "intacta"));
    // Links planted where a writer might put its temporary file, and the files of writers that died.
    const QString muerto = QStringLiteral("dibalscopItems2.Txt.tmp.999999999.");
    ASSERT_TRUE(QFile::link(victima, ruta + QStringLiteral(".tmp")));
    ASSERT_TRUE(QFile::link(victima, carpeta.ruta(muerto + QStringLiteral("aB3dE9"))));
    ASSERT_TRUE(EscribeArchivo(carpeta.ruta(muerto + QStringLiteral("Zz0000")), "a medias"));
    // One of a writer still running (the process 1 always is) is left alone.
    const QString vivo = carpeta.ruta(QStringLiteral("dibalscopItems2.Txt.tmp.1.Qq1111"));
    ASSERT_TRUE(EscribeArchivo(vivo, "en curso"));

    EscribeAtomico(ruta, "nuevo\r\n");
    EXPECT_EQ(Contenido(ruta), "nuevo\r\n");
    EXPECT_EQ(Contenido(victima), "intacta");
    EXPECT_EQ(QFileInfo(ruta).permissions() & QFile::ReadOther, QFile::ReadOther);
    EXPECT_EQ(QDir(carpeta.ruta())
                  .entryList({QStringLiteral("dibalscopItems2.Txt.*")}, QDir::Files | QDir::System | QDir::Hidden),
              QStringList{QFileInfo(vivo).fileName()});

    // A link at the target itself is replaced by the file, not written through.
    QFile::remove(ruta);
    ASSERT_TRUE(QFile::link(victima, ruta));
    EscribeAtomico(ruta, "otro");
    EXPECT_FALSE(QFileInfo(ruta).isSymLink());
    EXPECT_EQ(Contenido(victima), "intacta");
}

TEST(EscrituraDurable, AgregarAUnEnlaceSeRechaza)
{
    const CarpetaPrueba carpeta;
    const QString victima = carpeta.ruta(QStringLiteral("victima"));
    ASSERT_TRUE(EscribeArchivo(victima, "intacta"));
    const QString log = carpeta.ruta(QStringLiteral("ZelvantoLog.txt"));
    ASSERT_TRUE(QFile::link(victima, log));
    EXPECT_EQ(AgregaAArchivo(log, "linea\r\n"), ELOOP);
    EXPECT_EQ(Contenido(victima), "intacta");

    const QString nuevo = carpeta.ruta(QStringLiteral("nuevo.txt"));
    EXPECT_EQ(AgregaAArchivo(nuevo, "a"), 0);
    EXPECT_EQ(AgregaAArchivo(nuevo, "b"), 0);
    EXPECT_EQ(Contenido(nuevo), "ab");
}
