/*
 * Asks for a user and a password in a small modal window and leaves the check to acceso_.
 * PideAcceso builds the dialog, runs it and turns its result into a yes or no. bOkClick copies
 * both fields into acceso_ and closes the window only if admite() agrees, so a refusal leaves it
 * open for another try. An event filter and the activation handler steer the focus between the
 * fields, and a timer keeps the window in front.
 */
#include "dialogs/TfAcceso.h"

#include "dialogs/Controles.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace zelvanto {

namespace {
constexpr int kIntervaloArribaMs = 1000;
}  // namespace

TfAcceso::TfAcceso(Conexiones& conexiones, Conexion& IBLocal, QWidget* padre)
    : QDialog(padre, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      acceso_(conexiones, IBLocal)
{
    setWindowTitle(QStringLiteral("Acceso al sistema"));
    // acceso_ is built in the initializer list, so the user it holds can already fill the field
    // here.
    vUser = EnMayusculas(new QLineEdit(acceso_.vUser));
    vPass = Enmascarado(new QLineEdit);
    bOk = new QPushButton(QStringLiteral("&Aceptar"));
    bCancel = new QPushButton(QStringLiteral("&Cancelar"));
    // With autoDefault, Enter presses this button once it has the focus, the last step of the path
    // that eventFilter lays out.
    bOk->setAutoDefault(true);
    bCancel->setAutoDefault(false);
    auto* capa = new QGridLayout(this);
    capa->addWidget(new QLabel(QStringLiteral("Usuario:")), 0, 0);
    capa->addWidget(vUser, 0, 1);
    capa->addWidget(new QLabel(QStringLiteral("Contraseña:")), 1, 0);
    capa->addWidget(vPass, 1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bOk);
    botones->addWidget(bCancel);
    capa->addLayout(botones, 2, 0, 1, 2);
    setFixedSize(330, 110);
    // Enter moves on instead of pressing the default button.
    vUser->installEventFilter(this);
    vPass->installEventFilter(this);
    connect(bOk, &QPushButton::clicked, this, &TfAcceso::bOkClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Boxes of other programs must not bury it while a guarded action waits.
    StayOnTop_.setInterval(kIntervaloArribaMs);
    connect(&StayOnTop_, &QTimer::timeout, this, [this] { raise(); });
    StayOnTop_.start();
}

bool TfAcceso::PideAcceso(Conexiones& conexiones, Conexion& IBLocal, const QString& titulo, QWidget* padre)
{
    TfAcceso dialogo(conexiones, IBLocal, padre);
    if (!titulo.isEmpty()) {
        dialogo.setWindowTitle(titulo);
    }
    // Cancel, Esc and the title bar's close button all end exec() with Rejected, which gives
    // false.
    return dialogo.exec() == QDialog::Accepted;
}

void TfAcceso::bOkClick()
{
    acceso_.vUser = vUser->text();
    acceso_.vPass = vPass->text();
    if (acceso_.admite()) {
        accept();
    } else {
        // Also once the login's box has gone and the dialog is active again.
        focoEnUsuario_ = true;
        vUser->setFocus();
    }
}

bool TfAcceso::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Return is the main key and Enter the keypad's. Returning true swallows the key before
        // the field sees it, so it takes one press to leave the user, one to leave the password
        // and a third to submit.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (objeto == vUser) {
                vPass->setFocus();
                return true;
            }
            if (objeto == vPass) {
                bOk->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfAcceso::changeEvent(QEvent* evento)
{
    QDialog::changeEvent(evento);
    // ActivationChange also comes when the window loses activation, hence the second test. The
    // exchange reads the flag and clears it in one step, so a failed try sends one activation to
    // the user field and later ones go to the password again.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) {
        (std::exchange(focoEnUsuario_, false) ? vUser : vPass)->setFocus();
    }
}

}  // namespace zelvanto
