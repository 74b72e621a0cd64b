/*
 * Carries out, with Qt widgets, what the orchestrator asks of the desktop: boxes, log lines, long
 * waits, the access dialog and requests to the window. The ports hold references or plain pointers
 * to widgets they do not own, so ponMemo() and ponControles() must run before the first log line
 * or wait. Only the notices are owned here, one per kind.
 */
#include "shell/PuertosEscritorio.h"

#include "dialogs/Controles.h"
#include "dialogs/TfAcceso.h"
#include "shell/TfMain.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextCursor>

#include <exception>

namespace zelvanto {

// Only keeps the reference: TfMain passes itself while still being built, so nothing here may call
// into it.
CajasEscritorio::CajasEscritorio(QWidget& ventana, std::function<void()> alMostrar)
    : ventana_(ventana), alMostrar_(std::move(alMostrar))
{
}

CajasEscritorio::~CajasEscritorio()
{
    // A closed notice has already deleted itself and left its QPointer null, which delete ignores.
    for (auto& [clase, caja] : avisos_) {
        delete caja.data();
    }
}

int CajasEscritorio::Mensaje(const QString& texto, const QString& titulo, Icono icono)
{
    // Boxes reset the cursor and stay above every window of the program.
    QApplication::restoreOverrideCursor();
    QMessageBox caja(icono == Icono::Error         ? QMessageBox::Critical
                     : icono == Icono::Advertencia ? QMessageBox::Warning
                                                   : QMessageBox::Information,
                     titulo, QString(texto).replace(u'\r', u'\n'), QMessageBox::Ok,
                     ventana_.isVisible() ? &ventana_ : nullptr);
    caja.setWindowModality(Qt::ApplicationModal);
    // Must come before exec(): TfMain marks the running activation here, so the one that follows
    // the box skips its database steps.
    if (alMostrar_) {
        alMostrar_();
    }
    caja.exec();
    return kAceptar;
}

void CajasEscritorio::Avisa(const QString& texto, const QString& titulo, Icono icono, const QString& clase)
{
    // A new kind gets a null entry; a second notice of a kind still on screen reuses its box,
    // replacing icon, title and text.
    QPointer<QMessageBox>& caja = avisos_[clase];
    if (caja.isNull()) {
        caja = new QMessageBox(ventana_.isVisible() ? &ventana_ : nullptr);
        caja->setAttribute(Qt::WA_DeleteOnClose);
        caja->setStandardButtons(QMessageBox::Ok);
        // Nothing waits for it: the window and the cycles go on while it shows.
        caja->setWindowModality(Qt::NonModal);
    }
    caja->setIcon(icono == Icono::Error         ? QMessageBox::Critical
                  : icono == Icono::Advertencia ? QMessageBox::Warning
                                                : QMessageBox::Information);
    caja->setWindowTitle(titulo);
    caja->setText(QString(texto).replace(u'\r', u'\n'));
    if (alMostrar_) {
        alMostrar_();
    }
    caja->show();
    caja->raise();
}

QMessageBox* CajasEscritorio::aviso(const QString& clase) const
{
    // find() adds no entry, and a notice already closed also gives null.
    const auto c = avisos_.find(clase);
    return c == avisos_.end() ? nullptr : c->second.data();
}

void LogEscritorio::agrega(const QString& linea)
{
    memo_->appendPlainText(linea);
    // Appending leaves the cursor where it was; at the end, ensureCursorVisible() scrolls to the
    // new line.
    memo_->moveCursor(QTextCursor::End);
    memo_->ensureCursorVisible();
    memo_->repaint();
}

void LogEscritorio::limpia()
{
    memo_->clear();
}

void EsperaEscritorio::ponControles(QLabel* que, QProgressBar* barra, std::vector<QWidget*> bloqueados)
{
    que_ = que;
    barra_ = barra;
    bloqueados_ = std::move(bloqueados);
}

void EsperaEscritorio::espera(const QString& que, const std::function<void()>& llamada)
{
    que_->setText(que);
    que_->show();
    barra_->show();
    for (QWidget* w : bloqueados_) {
        w->setEnabled(false);
    }
    // The controls come back however the call ends.
    const auto devuelve = [this] {
        for (QWidget* w : bloqueados_) {
            w->setEnabled(true);
        }
        que_->hide();
        barra_->hide();
    };
    try {
        EsperaConBucle().espera(que, llamada);
    } catch (...) {
        devuelve();
        // Rethrows the same exception, so the caller handles a failed call as if made directly.
        throw;
    }
    devuelve();
}

bool AccesoEscritorio::PideAcceso(Conexion& conexion, const QString& titulo)
{
    return TfAcceso::PideAcceso(conexiones_, conexion, titulo, ventana_.isVisible() ? &ventana_ : nullptr);
}

void VentanaEscritorio::abreInstalador()
{
    ventana_.bUpdateClick();
}

void VentanaEscritorio::cursorEspera(bool espera)
{
    PonCursorEspera(espera);
}

void VentanaEscritorio::minimiza()
{
    // TfMain::minimiza() flags the change, so changeEvent() does not send the window to the
    // notification area.
    ventana_.minimiza();
}

}  // namespace zelvanto
