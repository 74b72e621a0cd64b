// Pictures of the desktop over the installation this machine's settings name: each tab, the
// scales' state and the history after the scale whose process is given stopped, the configuration
// tab in edit mode and each dialog, as PNG files in a folder. A month of sample cycles goes into
// the history first, so that its chart shows what a shop sees after a month.
//   capturas CARPETA PID_DE_UNA_BASCULA

#include "config/ModeloBasculas.h"
#include "dialogs/TfAcceso.h"
#include "dialogs/TfDBScript.h"
#include "dialogs/TfPresentacion.h"
#include "dialogs/TfUsuario.h"
#include "dispatch/BibliotecaBascula.h"
#include "estado/AlmacenLocal.h"
#include "estado/HistorialCiclos.h"
#include "platform/LocaleUtf8.h"
#include "sesion/Despliegue.h"
#include "shell/RejillaBasculas.h"
#include "shell/TfMain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <vector>

using namespace zelvanto;

namespace {

// Thirty days of cycles before today's: a few a day, now and then one with a scale down.
void MesDeMuestra()
{
    AlmacenLocal almacen(kArchivoEstado);
    HistorialCiclos estado(almacen);
    const QDate hoy = QDate::currentDate();
    for (int d = 29; d >= 1; --d) {
        const int ciclos = 2 + (d * 7) % 5;
        for (int i = 0; i < ciclos; ++i) {
            CicloRegistrado c;
            c.inicio = QDateTime(hoy.addDays(-d), QTime(8 + i * 2, (d * 13) % 60));
            c.origen = i == 0 ? OrigenCiclo::Diario : OrigenCiclo::CambioPrecio;
            c.completo = i == 0;
            c.leidos = 11;
            c.rechazados = 5;
            c.enviados = c.completo ? 6 : 1 + i % 3;
            c.duracionMs = 900 + (d * 37 + i * 211) % 800 + (c.completo ? 600 : 0);
            const bool caida = (d % 9 == 4) && i == ciclos - 1;
            c.fin = caida ? FinCiclo::ErrorBascula : FinCiclo::Terminado;
            for (int b = 0; b < 3; ++b) {
                ResultadoBascula r;
                r.entrada = QStringLiteral("scale0%1").arg(b + 1);
                r.ip = QStringLiteral("192.168.1.%1").arg(21 + b);
                r.puerto = 3000;
                r.estado = caida && b == 2 ? EstadoBascula::SinRespuesta : EstadoBascula::Ok;
                c.basculas.push_back(r);
            }
            estado.registra(c);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const QApplication app(argc, argv);
    AseguraCaracteresUtf8();
    QLocale::setDefault(QLocale::c());
    const QStringList a = QApplication::arguments();
    if (a.size() != 3) {
        std::fputs("uso: capturas CARPETA PID_DE_UNA_BASCULA\n", stderr);
        return 2;
    }
    QDir().mkpath(a[1]);
    MesDeMuestra();
    const AjustesEquipo equipo = AjustesEquipo::delEntorno();
    TfMain v({equipo, Despliegue::delEntorno(equipo), std::make_unique<Dibalscop>(), false});
    v.show();
    v.FormActivate();
    const auto ciclo = [&v] {
        QEventLoop espera;
        QObject::connect(&v.orquestador(), &Orquestador::cicloTerminado, &espera, &QEventLoop::quit);
        QTimer::singleShot(120000, &espera, &QEventLoop::quit);
        v.bEnviarPrecios->click();
        espera.exec();
    };
    // One cycle first, so that the log shows what a shop sees after a send.
    ciclo();
    const QStringList nombres = {QStringLiteral("envios"), QStringLiteral("basculas"), QStringLiteral("correo"),
                                 QStringLiteral("configuracion")};
    const auto guarda = [&](const QString& nombre, QWidget* w = nullptr) {
        QApplication::processEvents();
        const QString ruta = QDir(a[1]).filePath(nombre + QStringLiteral(".png"));
        if (!(w != nullptr ? w : &v)->grab().save(ruta)) {
            std::fprintf(stderr, "capturas: no se pudo guardar %s\n", ruta.toUtf8().constData());
            return false;
        }
        std::printf("%s\n", ruta.toUtf8().constData());
        return true;
    };
    for (int i = 0; i < nombres.size(); ++i) {
        v.Pages->setCurrentIndex(i);
        if (!guarda(nombres[i])) {
            return 1;
        }
    }
    // What the next send would carry.
    v.Pages->setCurrentIndex(0);
    v.bVistaPrevia->click();
    if (auto* previa = v.findChild<QDialog*>(QStringLiteral("VistaPrevia"))) {
        const bool bien = guarda(QStringLiteral("vista-previa"), previa);
        previa->reject();
        if (!bien) {
            return 1;
        }
    }
    // A scale stops: the next send's box is read and closed, as a clerk would.
    ::kill(static_cast<pid_t>(a[2].toLongLong()), SIGTERM);
    QTimer cierraCajas;
    QObject::connect(&cierraCajas, &QTimer::timeout, [] {
        if (auto* caja = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            caja->accept();
        }
    });
    cierraCajas.start(200);
    QThread::msleep(300);
    ciclo();
    cierraCajas.stop();
    // The failure is said in a box that holds nothing: the next cycles go on while it shows. Held
    // by guarded pointers: a box closed while another is drawn is deleted by the loop meanwhile.
    std::vector<QPointer<QMessageBox>> avisos;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* aviso = qobject_cast<QMessageBox*>(w); aviso != nullptr && aviso->isVisible()) {
            avisos.emplace_back(aviso);
        }
    }
    bool guardado = false;
    for (const QPointer<QMessageBox>& aviso : avisos) {
        if (aviso.isNull()) {
            continue;
        }
        if (!guardado && aviso->text().contains(QStringLiteral("no se pudo establecer conexion"))) {
            if (!guarda(QStringLiteral("aviso-basculas"), aviso.data())) {
                return 1;
            }
            guardado = true;
        }
        if (!aviso.isNull()) {
            aviso->close();
        }
    }
    v.Pages->setCurrentIndex(1);
    if (!guarda(QStringLiteral("basculas-estado"))) {
        return 1;
    }
    v.Pages->setCurrentIndex(4);
    if (!guarda(QStringLiteral("historial"))) {
        return 1;
    }
    // Stretched, as whoever studies the month would have it.
    v.resize(760, 560);
    if (!guarda(QStringLiteral("historial-amplio"))) {
        return 1;
    }
    v.resize(554, 450);
    v.Pages->setCurrentIndex(3);
    v.bEdit->trigger();
    if (!guarda(QStringLiteral("configuracion-edicion"))) {
        return 1;
    }
    // The scale grid in edit mode, after "Probar básculas" tried each scale.
    v.Pages->setCurrentIndex(1);
    v.bProbarBasculas->click();
    if (!guarda(QStringLiteral("basculas-probadas"))) {
        return 1;
    }
    // An address refused as it is typed, its reason in the status bar beside the listener's state.
    Q_EMIT v.cxGrid1->rechazado(MotivoIpInvalida(QStringLiteral("192.168.1.300")));
    if (!guarda(QStringLiteral("basculas-rechazo"))) {
        return 1;
    }
    // Each dialog as it first shows.
    SesionEmpresa& s = v.orquestador().sesion();
    const Despliegue despliegue = Despliegue::delEntorno(equipo);
    TfPresentacion presentacion(despliegue.sitioWeb());
    TfAcceso acceso(s.conexiones, s.conexiones.LocalDB);
    acceso.setWindowTitle(QStringLiteral("Acceso a la configuración"));
    TfDBScript instalador(s.conexiones, s.registro, s.verificador, equipo.formatos, v.mensajes());
    TfUsuario usuario(despliegue);
    const std::pair<const char*, QDialog*> dialogos[] = {
        {"acerca-de", &presentacion}, {"acceso", &acceso}, {"actualizar-db", &instalador}, {"crear-usuario", &usuario}};
    for (const auto& [nombre, dialogo] : dialogos) {
        dialogo->show();
        const bool bien = guarda(QString::fromLatin1(nombre), dialogo);
        dialogo->hide();
        if (!bien) {
            return 1;
        }
    }
    return 0;
}
