#pragma once

#include "maintenance/CreaUsuario.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zelvanto {

// "Crear usuario para el Registro": creates DVQ_PRE_USER on a Firebird server, or resets its
// password, signed in as an administrator.
class TfUsuario : public QDialog, public LogUsuario {
    Q_OBJECT

public:
    explicit TfUsuario(const Despliegue& despliegue, QWidget* padre = nullptr);

    CreadorUsuario& creador() { return creador_; }
    // Shows the server of the selected connection when it has one.
    void ponServidor(const QString& servidorConexion);

    void bDoneClick();
    void cMostrarClick();

    QLineEdit* vServer = nullptr;
    QLineEdit* vUser = nullptr;
    QLineEdit* vPass = nullptr;
    QCheckBox* cMostrar = nullptr;
    QPushButton* bDone = nullptr;
    QPlainTextEdit* vLog = nullptr;

    // LogUsuario
    void limpia() override;
    void agrega(const QString& linea) override;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    CreadorUsuario creador_;
};

}  // namespace zelvanto
