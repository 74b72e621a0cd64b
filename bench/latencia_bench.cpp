// Price change to scale: commits a new price for one article from a connection of its own, then
// watches the tables the simulated scales store until every one holds the new price; so many
// times, a second apart so that each change gets its own cycle.
//   latencia_bench BASE ARTICULO_ID CLAVE VECES ALMACEN...
// BASE is a server path ("127.0.0.1/3050:/…/EMPRESA.FDB"); the login comes from ISC_USER and
// ISC_PASSWORD. Prints one line per change with its milliseconds. LATENCIA_DESDE (1 by default)
// numbers the first change, so that a later run on the same company still changes the price.

#include "ArchivoEntero.h"
#include "db/Conexion.h"
#include "db/Consulta.h"
#include "db/Transaccion.h"
#include "platform/CodigoAnsi.h"
#include "platform/LocaleUtf8.h"
#include "sesion/Conexiones.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

using namespace zelvanto;

namespace {

// How long a change may take to reach every scale; LATENCIA_ESPERA_MS for slow scales.
constexpr int kEsperaMaximaMs = 60000;

// Whether a stored table holds the article's line with that price.
bool tiene(const QByteArray& tabla, const QByteArray& clave, const QByteArray& precio)
{
    const QByteArray inicio = '|' + clave + '|';
    const QByteArray campo = '|' + precio + '|';
    qsizetype desde = 0;
    while (desde < tabla.size()) {
        qsizetype fin = tabla.indexOf('\n', desde);
        if (fin < 0) {
            fin = tabla.size();
        }
        const QByteArrayView linea(tabla.constData() + desde, fin - desde);
        if (linea.size() > 1 && linea.sliced(1).startsWith(inicio)) {
            return linea.contains(campo);
        }
        desde = fin + 1;
    }
    return false;
}

// A scale's stored table, read again only when the scale has written it since: the watcher must
// not take the processor from what it measures.
class Almacen {
public:
    explicit Almacen(QString ruta) : ruta_(std::move(ruta)) {}

    bool tiene(const QByteArray& clave, const QByteArray& precio)
    {
        const archivo_entero::Version v = archivo_entero::versionDe(QFile::encodeName(ruta_).toStdString());
        if (v == archivo_entero::Version{}) {
            return false;
        }
        if (v != visto_) {
            QFile f(ruta_);
            if (!f.open(QIODevice::ReadOnly)) {
                return false;
            }
            tabla_ = f.readAll();
            visto_ = v;
        }
        return ::tiene(tabla_, clave, precio);
    }

private:
    QString ruta_;
    archivo_entero::Version visto_;
    QByteArray tabla_;
};

}  // namespace

int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    zelvanto::AseguraCaracteresUtf8();
    const QStringList a = QCoreApplication::arguments();
    const CodigoAnsi codigo = CodigoAnsi::delEntorno();
    bool ok = false;
    const int veces = a.size() > 5 ? a[4].toInt(&ok) : 0;
    if (!ok || veces < 1) {
        std::fputs("uso: latencia_bench BASE ARTICULO_ID CLAVE VECES ALMACEN...\n", stderr);
        return 2;
    }
    std::vector<Almacen> almacenes;
    for (const QString& ruta : a.mid(5)) {
        almacenes.emplace_back(ruta);
    }
    const int espera = qEnvironmentVariableIntValue("LATENCIA_ESPERA_MS") > 0
                           ? qEnvironmentVariableIntValue("LATENCIA_ESPERA_MS")
                           : kEsperaMaximaMs;
    try {
        Conexion c(QStringLiteral("latencia"), codigo);
        c.baseDatos = a[1];
        c.parametros = {QStringLiteral("user_name=") + qEnvironmentVariable("ISC_USER"),
                        QStringLiteral("password=") + qEnvironmentVariable("ISC_PASSWORD"),
                        QStringLiteral("lc_ctype=None")};
        c.abre();
        const int desde = std::max(1, qEnvironmentVariableIntValue("LATENCIA_DESDE"));
        for (int i = desde; i < desde + veces; ++i) {
            const Dinero precio = Dinero::deDiezmilesimos((200LL + i) * 10000 + 2500);
            Transaccion t(c);
            t.parametros = LineasTransaccion(AccesoTransaccion::Escritura);
            t.inicia();
            Consulta q(c, t);
            q.ponSQL(
                QStringLiteral("update precios_articulos set precio = :precio where articulo_id = :id and "
                               "precio_empresa_id = 42"));
            q.ponDinero(QStringLiteral("precio"), precio);
            q.ponEntero(QStringLiteral("id"), a[2].toLongLong());
            q.ejecuta();
            q.cierra();
            t.confirma();
            QElapsedTimer reloj;
            reloj.start();
            const QByteArray texto = precio.textoCorto().toLatin1();
            bool llego = false;
            while (!llego && reloj.elapsed() < espera) {
                llego = std::all_of(almacenes.begin(), almacenes.end(),
                                    [&](Almacen& s) { return s.tiene(a[3].toLatin1(), texto); });
                if (!llego) {
                    QThread::msleep(2);
                }
            }
            if (!llego) {
                std::fprintf(stderr, "latencia_bench: the price %s did not reach every scale\n", texto.constData());
                return 1;
            }
            std::printf("ms=%lld\n", static_cast<long long>(reloj.elapsed()));
            std::fflush(stdout);
            QThread::msleep(1000);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "latencia_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
