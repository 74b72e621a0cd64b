// Logs in the way the program does, in a process of its own, so a test can choose the locale the
// Firebird client sees (it reads it once per process).
//
//   conexion-prueba crea RUTA USUARIO PASSWORD
//   conexion-prueba conecta RUTA USUARIO PASSWORD
//   conexion-prueba usuario SERVIDOR ADMIN PASSWORD_ADMIN USUARIO PASSWORD
//
// Arguments are UTF-8. Prints "OK", or the text the user would see; exits 0 or 1.

#include "db/ServicioUsuarios.h"
#include "notify/Mensajes.h"
#include "platform/CodigoAnsi.h"
#include "platform/LocaleUtf8.h"
#include "sesion/Conexiones.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace zelvanto;

namespace {

class MensajesSalida : public Mensajes {
public:
    int Mensaje(const QString& texto, const QString&, Icono) override
    {
        std::puts(texto.toUtf8().constData());
        return kAceptar;
    }
};

int responde(bool ok)
{
    if (ok) {
        std::puts("OK");
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    zelvanto::AseguraCaracteresUtf8();
    QStringList a;
    for (int i = 1; i < argc; ++i) {
        a.append(QString::fromUtf8(argv[i]));
    }
    MensajesSalida mensajes;
    const CodigoAnsi codigo = CodigoAnsi::delEntorno();
    try {
        if (a.size() == 4 && a[0] == QStringLiteral("crea")) {
            Conexion c(QStringLiteral("prueba"), codigo);
            c.baseDatos = a[1];
            c.parametros = {QStringLiteral("user_name=") + a[2], QStringLiteral("password=") + a[3]};
            c.creaBaseDatos();
            return responde(true);
        }
        if (a.size() == 4 && a[0] == QStringLiteral("conecta")) {
            Conexiones c(mensajes, codigo);
            c.DBB = a[1];
            c.credenciales = {a[2], a[3]};
            return responde(c.Conectar(c.LocalDB, true, true));
        }
        if (a.size() == 6 && a[0] == QStringLiteral("usuario")) {
            ServicioUsuarios s(codigo);
            s.servidor = a[1];
            s.parametros = {QStringLiteral("user_name=") + a[2], QStringLiteral("password=") + a[3]};
            s.usuario = a[4];
            s.password = a[5];
            try {
                s.elimina();
            } catch (const std::exception&) {
                // not there yet
            }
            s.agrega();
            return responde(true);
        }
    } catch (const std::exception& e) {
        std::puts(e.what());
        return 1;
    }
    std::fputs("uso: conexion-prueba crea|conecta|usuario ...\n", stderr);
    return 2;
}
