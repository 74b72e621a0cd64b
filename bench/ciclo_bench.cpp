// Measures one dispatch cycle over a company of N generated articles: the time to build the
// company, the time of the cycle (selection, key rules, items file; the scale library is left
// out) and the peak memory of the process.
//   ciclo_bench [N=100000]

#include "app/Orquestador.h"
#include "config/Configuracion.h"
#include "dispatch/BibliotecaBascula.h"
#include "dispatch/CicloEnvio.h"
#include "fixtures/Demo.h"
#include "notify/Bitacora.h"
#include "notify/EnviadorCorreo.h"
#include "notify/LogPantalla.h"
#include "notify/Mensajes.h"

#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace zelvanto;

namespace {

class Silencio : public Mensajes, public LogPantalla, public EnviadorCorreo {
public:
    int Mensaje(const QString& texto, const QString&, Icono) override
    {
        std::fprintf(stderr, "%s\n", texto.toUtf8().constData());
        return kAceptar;
    }
    void agrega(const QString&) override { ++lineas; }
    void limpia() override {}
    bool EnviaEmail() override { return true; }
    int lineas = 0;
};

class SinBascula : public BibliotecaBascula {
public:
    QString DataSend2() override
    {
        QFile f(QStringLiteral("dibalscopResults.Txt"));
        f.open(QIODevice::WriteOnly);
        f.write("OK\r\n");
        return QStringLiteral("OK");
    }
};

long picoKiB()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir carpeta;
    prueba::OpcionesDemo o;
    o.raiz = carpeta.filePath(QStringLiteral("raiz"));
    o.trabajo = carpeta.filePath(QStringLiteral("trabajo"));
    o.comun = carpeta.filePath(QStringLiteral("comun"));
    o.clave = carpeta.filePath(QStringLiteral("Zelvanto.key"));
    o.config = {{QStringLiteral("Lista Precio"), QStringLiteral("42")}};
    o.articulosExtra = n;
    QElapsedTimer reloj;
    reloj.start();
    prueba::PreparaDemo(o);
    const qint64 msPreparar = reloj.elapsed();

    QDir::setCurrent(o.trabajo);
    Silencio s;
    const RutasDravonquil rutas(o.raiz);
    Bitacora bitacora(rutas, FormatosRegionales(), CodigoAnsi::delSistema());
    Configuracion configuracion(s, bitacora, ClaveInstalacion(o.clave));
    configuracion.CargaConexiones(o.comun);
    if (!configuracion.CargaConfiguracion()) {
        return 1;
    }
    SinBascula bascula;
    CicloEnvio ciclo(configuracion.conexiones, bitacora, s, s, s, bascula, rutas, FormatosRegionales());
    const long antes = picoKiB();
    reloj.restart();
    const FinCiclo fin = ciclo.tVentaTimer(AjustesEnvioDe(configuracion));
    const qint64 msCiclo = reloj.elapsed();
    const qint64 bytes = QFile(rutas.zelvanto(QStringLiteral("dibalscopItems2.Txt"))).size();
    std::printf(
        "articles=%d build_ms=%lld cycle_ms=%lld items_bytes=%lld peak_rss_kib_before=%ld peak_rss_kib=%ld end=%d\n", n,
        static_cast<long long>(msPreparar), static_cast<long long>(msCiclo), static_cast<long long>(bytes), antes,
        picoKiB(), static_cast<int>(fin));
    return fin == FinCiclo::Terminado ? 0 : 1;
}
