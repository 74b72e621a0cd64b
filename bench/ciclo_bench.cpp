// Measures one dispatch cycle over an installation laid out by prepara-bench: the time from the
// start of the selection to the items file and the key-error list on disk (the scale library and
// the mail are left out), the lines written and the peak memory of the process.
//   ciclo_bench DIR libres|clasificadores

#include "app/Orquestador.h"
#include "dispatch/BibliotecaBascula.h"
#include "dispatch/CicloEnvio.h"
#include "fixtures/Demo.h"
#include "notify/Bitacora.h"
#include "notify/EnviadorCorreo.h"
#include "notify/LogPantalla.h"
#include "notify/Mensajes.h"
#include "platform/LocaleUtf8.h"
#include "support/BasculaContada.h"

#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace zelvanto;

namespace {

class Silencio : public Mensajes, public LogPantalla, public EnviadorCorreo, public VentanaPrincipal {
public:
    void abreInstalador() override {}
    void cursorEspera(bool) override {}
    void minimiza() override {}
    int Mensaje(const QString& texto, const QString&, Icono) override
    {
        std::fprintf(stderr, "%s\n", texto.toUtf8().constData());
        return kAceptar;
    }
    void agrega(const QString&) override { ++lineas; }
    void limpia() override {}
    SalidaCorreo EnviaEmail() override { return SalidaCorreo::Conecto; }
    int lineas = 0;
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
    zelvanto::AseguraCaracteresUtf8();
    const QStringList a = QCoreApplication::arguments();
    if (a.size() != 3 || (a[2] != QStringLiteral("libres") && a[2] != QStringLiteral("clasificadores"))) {
        std::fputs("uso: ciclo_bench DIR libres|clasificadores\n", stderr);
        return 2;
    }
    const QString carpeta = QDir(a[1]).absolutePath();
    const prueba::OpcionesDemo o = prueba::OpcionesEn(carpeta, {});
    QDir::setCurrent(o.trabajo);
    Silencio s;
    const AjustesEquipo equipo{RutasDravonquil(o.raiz),
                               CodigoAnsi::delEntorno(),
                               FormatosRegionales(),
                               ClaveInstalacion(QDir(carpeta).absoluteFilePath(QStringLiteral("../Zelvanto.key"))),
                               o.comun,
                               {},
                               {}};
    const RutasDravonquil& rutas = equipo.rutas;
    Bitacora bitacora(rutas, FormatosRegionales(), equipo.codigo);
    prueba::BasculaContada cargaSinEnvio;
    // The page and the session as the program loads them; the cycle timed is the bench's own.
    Orquestador orquestador({s, s, s, bitacora, cargaSinEnvio, equipo, {}});
    if (orquestador.cargaConfiguracion() != Arranque::Lista) {
        return 1;
    }
    AjustesEnvio ajustes = AjustesEnvioDe(orquestador.pagina());
    ajustes.clasificadores = a[2] == QStringLiteral("clasificadores");
    prueba::BasculaContada bascula;
    CicloEnvio ciclo(orquestador.sesion().conexiones, bitacora, s, s, s, bascula, orquestador.almacen(), rutas,
                     FormatosRegionales());
    QElapsedTimer reloj;
    reloj.start();
    const FinCiclo fin = ciclo.corre(ajustes);
    const qint64 msCiclo = reloj.elapsed();
    // Before the file is read back to count its lines, which would count in the peak.
    const long pico = picoKiB();
    QFile items(rutas.zelvanto(QStringLiteral("dibalscopItems2.Txt")));
    long lineas = 0;
    if (items.open(QIODevice::ReadOnly)) {
        for (QByteArray linea = items.readLine(); !linea.isEmpty(); linea = items.readLine()) {
            lineas += linea.endsWith("\r\n") ? 1 : 0;
        }
    }
    std::printf("ms=%lld lineas=%ld pico_kib=%ld fin=%d\n", static_cast<long long>(msCiclo), lineas, pico,
                static_cast<int>(fin));
    return fin == FinCiclo::Terminado ? 0 : 1;
}
