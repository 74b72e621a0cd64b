// The installation key's file as Linux guards it: mode 600, and a key others can read refused.

#include "platform/Proteccion.h"
#include "support/CarpetaPrueba.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

TEST(ProteccionPosix, LaClaveEsSoloDeSuDuenoYUnaQueOtrosLeenSeRechaza)
{
    CarpetaPrueba carpeta;
    const ClaveInstalacion clave(carpeta.ruta(QStringLiteral("Zelvanto.key")));
    const QString protegido = clave.protege(QStringLiteral("x"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(clave.ruta()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);

    QFile::setPermissions(clave.ruta(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_THROW(clave.recupera(protegido), std::runtime_error);
}
