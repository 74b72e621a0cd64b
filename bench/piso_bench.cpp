// The job's floor: the two statements a cycle must run (duplicate keys, then the articles), in one
// attachment, every row fetched and nothing done with it.
//   piso_bench DB libres|clasificadores ROL
// Prints the milliseconds and the rows.

#include "db/Conexion.h"
#include "db/Consulta.h"
#include "db/Transaccion.h"
#include "dispatch/SentenciasArticulos.h"
#include "platform/CodigoAnsi.h"
#include "platform/LocaleUtf8.h"
#include "sesion/Conexiones.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>

using namespace zelvanto;

int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    zelvanto::AseguraCaracteresUtf8();
    const QStringList a = QCoreApplication::arguments();
    const CodigoAnsi codigo = CodigoAnsi::delEntorno();
    if (a.size() != 4 || (a[2] != QStringLiteral("libres") && a[2] != QStringLiteral("clasificadores"))) {
        std::fputs("uso: piso_bench DB libres|clasificadores ROL\n", stderr);
        return 2;
    }
    const bool clasificadores = a[2] == QStringLiteral("clasificadores");
    try {
        Conexion c(QStringLiteral("piso"), codigo);
        c.baseDatos = a[1];
        c.parametros = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=None")};
        c.abre();
        // From an open attachment, as the cycle's own time is counted.
        QElapsedTimer reloj;
        reloj.start();
        Transaccion t(c);
        t.parametros = LineasTransaccion(AccesoTransaccion::Escritura);
        t.inicia();
        long filas = 0;
        Consulta duplicados(c, t);
        duplicados.ponSQL(SentenciaDuplicados(clasificadores));
        for (duplicados.ejecuta(); !duplicados.eof(); duplicados.siguiente()) {
            ++filas;
        }
        Consulta articulos(c, t);
        articulos.ponSQL(SentenciaArticulos(clasificadores));
        articulos.ponEntero(QStringLiteral("rol"), a[3].toLongLong());
        articulos.ponEntero(QStringLiteral("ListaPrecios"), 42);
        articulos.ponEntero(QStringLiteral("D"), 42);
        for (articulos.ejecuta(); !articulos.eof(); articulos.siguiente()) {
            ++filas;
        }
        std::printf("ms=%lld filas=%ld\n", static_cast<long long>(reloj.elapsed()), filas);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "piso_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
