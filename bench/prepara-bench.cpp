// Lays out two installations of one company of N shop-shaped articles for the benchmark:
// DIR/viejas, whose index statistics are those of a company that grew since its creation, and
// DIR/aldia, the same database with every index's statistics computed again.
//   prepara-bench DIR N
// Prints the company's path in each, the key role's id and how many articles a cycle sends.
//   prepara-bench --sentencia libres|clasificadores ROL
// Prints the original article statement of that mode for isql, its parameters written in.

#include "fixtures/ArticulosDeTienda.h"
#include "fixtures/BaseMicrosip.h"
#include "fixtures/Demo.h"
#include "fixtures/SentenciasReferencia.h"
#include "platform/LocaleUtf8.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <exception>

using namespace zelvanto::prueba;

namespace {

QString instala(const QString& carpeta, const QString& clave)
{
    OpcionesDemo o = OpcionesEn(carpeta, {});
    o.clave = clave;
    o.zelvanto = {{QStringLiteral("MostrarVentanaEnvios"), QStringLiteral("N")},
                  {QStringLiteral("Aplicar"), QStringLiteral("S")}};
    return PreparaDemo(o);
}

}  // namespace

int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    zelvanto::AseguraCaracteresUtf8();
    const QStringList a = QCoreApplication::arguments();
    if (a.size() == 4 && a[1] == QStringLiteral("--sentencia")) {
        QString texto = SentenciaArticulosReferencia(a[2] == QStringLiteral("clasificadores")).join(u'\n');
        texto.replace(QStringLiteral(":ListaPrecios"), QStringLiteral("42"));
        texto.replace(QStringLiteral(":rol"), QString::number(a[3].toLongLong()));
        texto.replace(QStringLiteral(":D"), QStringLiteral("42"));
        std::printf("%s;\n", texto.toUtf8().constData());
        return 0;
    }
    bool numero = false;
    const int n = a.size() == 3 ? a[2].toInt(&numero) : 0;
    if (!numero || n < 1) {
        std::fputs("uso: prepara-bench DIR N\n", stderr);
        return 2;
    }
    try {
        const QString dir = QDir(a[1]).absolutePath();
        const QString clave = dir + QStringLiteral("/Zelvanto.key");
        const QString viejas = instala(dir + QStringLiteral("/viejas"), clave);
        const int enviados = GeneraArticulosDeTienda(viejas, n);
        const QString aldia = instala(dir + QStringLiteral("/aldia"), clave);
        QFile::remove(aldia);
        if (!QFile::copy(viejas, aldia)) {
            throw std::runtime_error("cannot copy the company");
        }
        ActualizaEstadisticas(aldia);
        const QString rol =
            ValorDe(viejas, QStringLiteral("SELECT ROL_CLAVE_ART_ID FROM ROLES_CLAVES_ARTICULOS WHERE NOMBRE = 'Clave "
                                           "bascula'"));
        std::printf("viejas=%s\naldia=%s\nrol=%s\nenviados=%d\n", viejas.toUtf8().constData(),
                    aldia.toUtf8().constData(), rol.toUtf8().constData(), enviados);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "prepara-bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
