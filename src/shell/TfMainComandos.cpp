// The commands of the main window's toolbar and tabs: save, installer, about box, user creation
// and the two probes.

#include "config/ModeloBasculas.h"
#include "dialogs/TfDBScript.h"
#include "dialogs/TfPresentacion.h"
#include "dialogs/TfUsuario.h"
#include "platform/PruebaTcp.h"
#include "shell/RejillaBasculas.h"
#include "shell/TfMain.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>

namespace zelvanto {

namespace {
// Turns each toolbar or tab command into work for the orchestrator, a dialog or a probe, and puts
// the outcome back into the controls. The mail probe reads the text boxes directly, while the
// scale probe and saving have the grid publish its row first and then use the page state. Saving
// ends in one of three ways: the program closes, edit mode goes off, or the user is led to a tab
// and control.
constexpr int kPlazoPruebaMs = 3000;
}  // namespace

void TfMain::bProbarCorreoClick()
{
    lbPruebaCorreo->clear();
    const QString resultado = PruebaCorreo(vCorreoRem->text(), edPass->text(), vHost->text(), vPuerto->text(),
                                           vDestino->text(), equipo_.caCorreo, espera_);
    lbPruebaCorreo->setText(resultado);
}

void TfMain::bProbarBasculasClick()
{
    cxGrid1->publicaFila();
    std::vector<DestinoTcp> destinos;
    for (const FilaBascula& f : orquestador_->pagina().editados.basculas) {
        // A scale without a port is still listed, with port 0, so destinos keeps one entry per row
        // in row order.
        destinos.push_back({f.IpAddress, static_cast<int>(f.RxPort.value_or(0))});
    }
    std::vector<QString> motivos;
    espera_.espera(QStringLiteral("Probando básculas."),
                   [&] { motivos = PruebaConexionesTcp(destinos, kPlazoPruebaMs); });
    modeloBasculas_->marcaAlcance(motivos);
    // An empty reason counts as an answer: reasons "", "x" and "" give 2 of 3.
    const auto respondieron =
        std::count_if(motivos.cbegin(), motivos.cend(), [](const QString& m) { return m.isEmpty(); });
    avisaEnEstado(QStringLiteral("Respondieron %1 de %2 básculas.").arg(respondieron).arg(motivos.size()));
}

void TfMain::bSaveClick()
{
    cxGrid1->publicaFila();
    AccesoEscritorio acceso(*this, orquestador_->sesion().conexiones);
    const FinGuardar fin = orquestador_->guarda({vEmpresas->currentText(), vLista->currentText()}, acceso);
    if (fin.arranque == Arranque::Termina) {
        // Queued, so this handler returns before the program starts to end.
        QTimer::singleShot(0, this, &TfMain::termina);
        return;
    }
    if (fin.apagaEdicion) {
        muestraConfiguracion();
        // If the toggle was on, this already runs SetButtons2() through toggled; the direct call
        // covers a toggle that was off.
        bEdit->setChecked(false);
        SetButtons2();
        leeBasculas();
        return;
    }
    llevaA(fin.destino);
}

void TfMain::bUpdateClick()
{
    SesionEmpresa& s = orquestador_->sesion();
    TfDBScript instalador(s.conexiones, s.registro, s.verificador, equipo_.formatos, cajas_, this);
    instalador.exec();
}

void TfMain::dxBarButton3Click()
{
    TfPresentacion presentacion(despliegue_.sitioWeb(), this);
    presentacion.exec();
}

void TfMain::bUsuarioClick()
{
    TfUsuario dialogo(despliegue_, this);
    if (const TConn* conexion = orquestador_->pagina().conexionSeleccionada()) {
        dialogo.ponServidor(conexion->Server);
    }
    dialogo.exec();
    const CreadorUsuario& creador = dialogo.creador();
    if (!creador.usuarioResultado().isEmpty()) {
        // Stored before DoVerificaConexion(), which reads the session's login and not the text
        // boxes.
        orquestador_->sesion().conexiones.credenciales = {creador.usuarioResultado(), creador.passwordResultado()};
        vUsuario->setText(creador.usuarioResultado());
        vPass->setText(creador.passwordResultado());
        DoVerificaConexion();
    }
}

}  // namespace zelvanto
