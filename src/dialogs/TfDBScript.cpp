/*
 * Gives the schema installer a window with a password field, a start button and a log. The button
 * hands control to instalador_, which received this dialog as its VentanaInstalador and through
 * that interface can read the password, move the focus, add log lines, switch the button and set
 * the cursor. The work runs on the GUI thread inside the click, and an exception that ends it is
 * shown through mensajes_.
 */
#include "dialogs/TfDBScript.h"

#include "dialogs/Controles.h"
#include "notify/Mensajes.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelvanto {

// The installer receives *this while the dialog is still being built: the widget pointers stay
// null until the body below fills them, so nothing may call the VentanaInstalador methods before
// then.
TfDBScript::TfDBScript(Conexiones& conexiones, RegistroDvq& registro, VerificadorVersion& verificador,
                       const FormatosRegionales& formatos, Mensajes& mensajes, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mensajes_(mensajes),
      instalador_(conexiones, registro, verificador, *this, formatos)
{
    setWindowTitle(QStringLiteral("Actualizar DB"));
    auto* pagina = new QWidget;
    // The text carries CR LF, and only the LF is kept, because that is what breaks the line in a
    // label.
    auto* aviso = new QLabel(QStringLiteral("Cierre todas las otras sesiones de Microsip y Dravonquil \r\nque tenga "
                                            "abiertas antes de actualizar la base de datos")
                                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QFont negrita = aviso->font();
    negrita.setBold(true);
    // Each of its two lines fits the window's width.
    negrita.setPixelSize(11);
    aviso->setFont(negrita);
    aviso->setWordWrap(true);
    aviso->setStyleSheet(QStringLiteral("color: #0000ff"));
    vPass = Enmascarado(new QLineEdit);
    bInicia = new QPushButton(QStringLiteral("Actualizar"));
    vLog = new QPlainTextEdit;
    vLog->setReadOnly(true);
    vLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* capa = new QVBoxLayout(pagina);
    capa->addWidget(aviso);
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("Contraseña SYSDBA:")));
    fila->addWidget(vPass, 1);
    fila->addWidget(bInicia);
    capa->addLayout(fila);
    capa->addWidget(vLog, 1);
    auto* pestanas = new QTabWidget;
    pestanas->addTab(pagina, QStringLiteral("Base de datos"));
    auto* exterior = new QVBoxLayout(this);
    exterior->addWidget(pestanas);
    setFixedSize(397, 377);
    connect(bInicia, &QPushButton::clicked, this, &TfDBScript::bIniciaClick);
}

void TfDBScript::bIniciaClick()
{
    // Qt calls this slot from its event loop, which exceptions must not cross, so a std::exception
    // from the installer has to stop here.
    try {
        // Installed or stopped, the window stays with its log, which says which.
        (void)instalador_.bIniciaClick();
    } catch (const std::exception& e) {
        mensajes_.Mensaje(TextoDeError(e), kError, Icono::Error);
    }
}

QString TfDBScript::password() const
{
    // Read from the field at each call, so a password corrected after a failed try counts in the
    // next one. It is passed as typed, with no trimming or change of case.
    return vPass->text();
}

void TfDBScript::enfocaPassword()
{
    vPass->setFocus();
}

void TfDBScript::agregaLinea(const QString& linea)
{
    vLog->appendPlainText(linea);
    // The scripts run on this thread: the line is painted now, not when they end.
    vLog->repaint();
}

void TfDBScript::habilitaInicio(bool habilitado)
{
    // Switches the button alone; the password field stays editable.
    bInicia->setEnabled(habilitado);
}

void TfDBScript::cursorEspera(bool espera)
{
    // The cursor belongs to the whole program and not to this dialog, so a call with true needs a
    // later one with false.
    PonCursorEspera(espera);
}

void TfDBScript::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Done at each showing, after the base handler, so typing starts in the password field.
    vPass->setFocus();
}

}  // namespace zelvanto
