#pragma once

#include "sesion/Acceso.h"

#include <QDialog>
#include <QTimer>

class QLineEdit;
class QPushButton;

namespace zelvanto {

// "Acceso al sistema": a Firebird login checked on the company database before a guarded action.
class TfAcceso : public QDialog {
    Q_OBJECT

public:
    TfAcceso(Conexiones& conexiones, Conexion& IBLocal, QWidget* padre = nullptr);

    // Shows the dialog modally; true when the login was accepted. The caption replaces the
    // dialog's own when not empty.
    static bool PideAcceso(Conexiones& conexiones, Conexion& IBLocal, const QString& titulo, QWidget* padre = nullptr);

    void bOkClick();

    QLineEdit* vUser = nullptr;
    QLineEdit* vPass = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    Acceso acceso_;
    QTimer StayOnTop_;
    // A try just failed: the next activation puts the focus in the user field, not the password.
    bool focoEnUsuario_ = false;
};

}  // namespace zelvanto
