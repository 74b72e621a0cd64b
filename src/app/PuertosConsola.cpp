/*
 * Writes messages and log lines as UTF-8 to the standard streams, flushing after each one so that
 * whoever follows the output sees it at once. A request for the installer ends up as one more
 * message.
 */
#include "app/PuertosConsola.h"

#include <cstdio>

namespace zelvanto {

int MensajesConsola::Mensaje(const QString& texto, const QString& titulo, Icono)
{
    // A carriage return alone would overwrite the line on a terminal.
    QString legible = texto;
    legible.replace(u'\r', u'\n');
    const QByteArray linea = QString(u'[' + titulo + QStringLiteral("] ") + legible + u'\n').toUtf8();
    std::fwrite(linea.constData(), 1, static_cast<size_t>(linea.size()), stderr);
    std::fflush(stderr);
    // Nobody can press a button here, so every box counts as accepted.
    return kAceptar;
}

void LogPantallaConsola::agrega(const QString& linea)
{
    const QByteArray bytes = QString(linea + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void VentanaConsola::abreInstalador()
{
    mensajes_.Mensaje(QStringLiteral("El esquema de la empresa se instala desde el escritorio (Actualizar)."),
                      kAvisoDelSistema, Icono::Informacion);
}

}  // namespace zelvanto
