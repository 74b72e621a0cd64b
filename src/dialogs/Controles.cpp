/*
 * Small helpers for input fields and the wait cursor. The field helpers return the field they were
 * given, so that calls can be nested.
 */
#include "dialogs/Controles.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace zelvanto {

QLineEdit* Enmascarado(QLineEdit* campo)
{
    campo->setEchoMode(QLineEdit::Password);
    // "*" rather than the style's own dot.
    campo->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    return campo;
}

QLineEdit* SoloCifras(QLineEdit* campo)
{
    // An empty field is accepted too. The field is the validator's parent and deletes it.
    campo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), campo));
    return campo;
}

QLineEdit* EnMayusculas(QLineEdit* campo)
{
    // textEdited fires for the user's edits but not for setText(), so the change below does not
    // call this again.
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& texto) {
        const QString mayusculas = texto.toUpper();
        if (mayusculas != texto) {
            // setText() moves the cursor to the end; without restoring it, typing in the middle of
            // a word would jump there.
            const int cursor = campo->cursorPosition();
            campo->setText(mayusculas);
            campo->setCursorPosition(cursor);
        }
    });
    return campo;
}

void PonCursorEspera(bool espera)
{
    // Qt stacks override cursors, so each call with true needs one with false.
    if (espera) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

}  // namespace zelvanto
