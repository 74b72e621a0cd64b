#include "support/ServidorPrueba.h"

#include <QFile>

namespace zelvanto::prueba {

ServidorPrueba ServidorPrueba::delEntorno()
{
    ServidorPrueba s;
    s.host = qEnvironmentVariable("ZELVANTO_FB_SERVER");
    s.password = qEnvironmentVariable("FB_TEST_SYSDBA_PASSWORD");
    if (s.password.isEmpty()) {
        QFile archivo(qEnvironmentVariable("ZELVANTO_FB_SERVER_ROOT") + QStringLiteral("/sysdba.password"));
        if (archivo.open(QIODevice::ReadOnly)) {
            s.password = QString::fromUtf8(archivo.readAll()).trimmed();
        }
    }
    return s;
}

}  // namespace zelvanto::prueba
