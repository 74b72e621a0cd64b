#pragma once

#include "maintenance/InstaladorEsquema.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zelvanto {

class Mensajes;

// "Actualizar DB": installs or upgrades this system's objects in the company database as SYSDBA.
class TfDBScript : public QDialog, public VentanaInstalador {
    Q_OBJECT

public:
    TfDBScript(Conexiones& conexiones, RegistroDvq& registro, VerificadorVersion& verificador,
               const FormatosRegionales& formatos, Mensajes& mensajes, QWidget* padre = nullptr);

    // Runs the installer; an error it ends with is shown in a box.
    void bIniciaClick();

    QLineEdit* vPass = nullptr;
    QPushButton* bInicia = nullptr;
    QPlainTextEdit* vLog = nullptr;

    // VentanaInstalador
    QString password() const override;
    void enfocaPassword() override;
    void agregaLinea(const QString& linea) override;
    void habilitaInicio(bool habilitado) override;
    void cursorEspera(bool espera) override;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    Mensajes& mensajes_;
    InstaladorEsquema instalador_;
};

}  // namespace zelvanto
