// Price change to scale: commits a new price for one article from a connection of its own, then
// watches the tables the simulated scales store until every one holds the new price; so many
// times, a second apart so that each change gets its own cycle.
//   latencia_bench BASE ARTICULO_ID CLAVE VECES ALMACEN...
// BASE is a server path ("127.0.0.1/3050:/…/EMPRESA.FDB"); the login comes from ISC_USER and
// ISC_PASSWORD. Prints one line per change with its milliseconds and the moment of its commit
// (milliseconds since the epoch). LATENCIA_DESDE (1 by default) numbers the first change, so that a
// later run on the same company still changes the price; LATENCIA_LISTA (42 by default) is the price
// list changed; LATENCIA_A_LAS (milliseconds since the epoch) holds the first commit until then, so
// that several of these commit together.

#include "ArchivoEntero.h"
#include "db/Conexion.h"
#include "db/Consulta.h"
#include "db/Transaccion.h"
#include "platform/CodigoAnsi.h"
#include "platform/LocaleUtf8.h"
#include "sesion/Conexiones.h"

#include <QCoreApplication>
#include <QDateTime>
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
        const qint64 lista =
            qEnvironmentVariableIsSet("LATENCIA_LISTA") ? qEnvironmentVariable("LATENCIA_LISTA").toLongLong() : 42;
        const qint64 aLas = qEnvironmentVariable("LATENCIA_A_LAS").toLongLong();
        while (QDateTime::currentMSecsSinceEpoch() < aLas) {
            QThread::msleep(1);
        }
        for (int i = desde; i < desde + veces; ++i) {
            const Dinero precio = Dinero::deDiezmilesimos((200LL + i) * 10000 + 2500);
            Transaccion t(c);
            t.parametros = LineasTransaccion(AccesoTransaccion::Escritura);
            t.inicia();
            Consulta q(c, t);
            q.ponSQL(
                QStringLiteral("update precios_articulos set precio = :precio where articulo_id = :id and "
                               "precio_empresa_id = :lista"));
            q.ponDinero(QStringLiteral("precio"), precio);
            q.ponEntero(QStringLiteral("id"), a[2].toLongLong());
            q.ponEntero(QStringLiteral("lista"), lista);
            q.ejecuta();
            q.cierra();
            t.confirma();
            const qint64 confirmado = QDateTime::currentMSecsSinceEpoch();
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
            std::printf("ms=%lld commit=%lld\n", static_cast<long long>(reloj.elapsed()),
                        static_cast<long long>(confirmado));
            std::fflush(stdout);
            QThread::msleep(1000);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "latencia_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
