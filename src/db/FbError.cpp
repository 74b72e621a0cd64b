#include "db/FbError.h"

#include "db/Fb.h"
#include "platform/CodigoAnsi.h"

#include <QStringDecoder>

#include <vector>

namespace zelvanto {

namespace {

// Server texts carry file names (UTF-8 here) and database text (ANSI).
QString decodificaMensaje(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return texto;
    }
    return CodigoAnsi::delSistema().decodifica(bytes);
}

}  // namespace

FbError::FbError(long codigo, const QString& mensaje)
    : std::runtime_error(mensaje.toStdString()), codigo_(codigo), mensaje_(mensaje)
{
}

FbError FbError::de(Firebird::IStatus* estado)
{
    long codigo = 0;
    const ISC_STATUS* errores = estado->getErrors();
    if (errores != nullptr && errores[0] == isc_arg_gds) {
        codigo = static_cast<long>(errores[1]);
    }
    std::vector<char> buffer(4096);
    const unsigned largo = fb::util()->formatStatus(buffer.data(), static_cast<unsigned>(buffer.size()), estado);
    QByteArray bytes(buffer.data(), static_cast<qsizetype>(std::min<size_t>(largo, buffer.size())));
    while (bytes.endsWith('\n')) {
        bytes.chop(1);
    }
    return {codigo, decodificaMensaje(bytes)};
}

}  // namespace zelvanto
