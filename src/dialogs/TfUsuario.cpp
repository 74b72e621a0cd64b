/*
 * Collects a server, an administrator's name and a password, and passes them to creador_, which
 * does the work. bDoneClick copies the fields into creador_ and hands it this dialog as its
 * LogUsuario, through which it can clear the log and add lines. The wait cursor is shown around
 * that call.
 */
#include "dialogs/TfUsuario.h"

#include "dialogs/Controles.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvanto {

TfUsuario::TfUsuario(const Despliegue& despliegue, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), creador_(despliegue)
{
    setWindowTitle(QStringLiteral("Crear usuario para el Registro"));
    // Server and user start with the values creador_ holds after its construction. The server
    // stays as typed, while the user is put in upper case.
    vServer = new QLineEdit(creador_.vServer);
    vUser = EnMayusculas(new QLineEdit(creador_.vUser));
    vPass = Enmascarado(new QLineEdit);
    cMostrar = new QCheckBox(QStringLiteral("Mostrar"));
    bDone = new QPushButton(QStringLiteral("Crear el usuario"));
    vLog = new QPlainTextEdit;
    vLog->setReadOnly(true);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Servidor:"), vServer);
    campos->addRow(QStringLiteral("Usuario:"), vUser);
    campos->addRow(QStringLiteral("Contraseña:"), vPass);
    campos->addRow(QString(), cMostrar);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(campos);
    capa->addWidget(bDone, 0, Qt::AlignRight);
    capa->addWidget(vLog, 1);
    setFixedSize(325, 325);
    connect(bDone, &QPushButton::clicked, this, &TfUsuario::bDoneClick);
    connect(cMostrar, &QCheckBox::toggled, this, &TfUsuario::cMostrarClick);
}

void TfUsuario::ponServidor(const QString& servidorConexion)
{
    creador_.ponServidor(servidorConexion);
    // Filled from creador_ and not from the argument, so the field shows the server that creador_
    // settled on.
    vServer->setText(creador_.vServer);
}

void TfUsuario::bDoneClick()
{
    // Copied at each click, so edits made since an earlier try take effect.
    creador_.vServer = vServer->text();
    creador_.vUser = vUser->text();
    creador_.vPass = vPass->text();
    PonCursorEspera(true);
    creador_.bDoneClick(*this);
    PonCursorEspera(false);
}

void TfUsuario::cMostrarClick()
{
    // Only the display changes: text() returns the real password in both modes.
    vPass->setEchoMode(cMostrar->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TfUsuario::limpia()
{
    vLog->clear();
}

void TfUsuario::agrega(const QString& linea)
{
    vLog->appendPlainText(linea);
}

void TfUsuario::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    vPass->setFocus();
}

}  // namespace zelvanto
