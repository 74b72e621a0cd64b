/*
 * Turns a failed client status into an exception that carries codes, server text and a sentence
 * for the user. fb::llama catches the client's exception and passes its status to FbError::de,
 * which collects the codes, formats the text and picks its encoding. The constructor then asks
 * FraseDeFirebird for a sentence and puts it before the text in what the base class receives.
 * mensaje() keeps the text without that sentence.
 */
#include "db/FbError.h"

#include "db/Fb.h"
#include "platform/CodigoAnsi.h"

#include <QStringDecoder>

#include <utility>
#include <vector>

namespace zelvanto {

namespace {

// Server texts carry file names (UTF-8 here) and database text (ANSI).
QString decodificaMensaje(const QByteArray& bytes, const CodigoAnsi& codigo)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next call. The choice is made for the whole text: one byte such as 0xF1 followed by a plain
    // letter is not UTF-8, so everything is read again in `codigo`.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return texto;
    }
    return codigo.decodifica(bytes);
}

}  // namespace

QString FraseDeFirebird(const std::vector<long>& codigos)
{
    // The order of the codes decides, not that of the cases: an unknown code only leaves the
    // switch and the next one is tried, so {unknown, isc_login} gives the login sentence.
    for (const long codigo : codigos) {
        switch (codigo) {
            case isc_login:
                return QStringLiteral("El servidor de la base de datos no aceptó el usuario o la contraseña.");
            case isc_unavailable:
            case isc_host_unknown:
            case isc_network_error:
            case isc_net_connect_err:
            case isc_net_connect_listen_err:
            case isc_net_read_err:
            case isc_net_write_err:
            case isc_conn_lost:
            case isc_lost_db_connection:
            case isc_att_shutdown:
                return QStringLiteral("No hay comunicación con el servidor de la base de datos.");
            case isc_io_error:
            case isc_bad_db_format:
                return QStringLiteral("No se encontró o no se pudo abrir el archivo de la base de datos.");
            case isc_shutdown:
            case isc_shutinprog:
            case isc_shutwarn:
                return QStringLiteral("La base de datos está cerrada por mantenimiento (shutdown).");
            case isc_arith_except:
            case isc_string_truncation:
            case isc_numeric_out_of_range:
                return QStringLiteral("Un valor es más largo de lo que admite la base de datos.");
            default:
                break;
        }
    }
    return {};
}

FbError::FbError(long codigo, const QString& mensaje, std::vector<long> codigos)
    : Error([&] {
          // The base class is built before the members, so `codigos` is still whole here; it is
          // moved from only in the last initializer.
          const QString frase = FraseDeFirebird(codigos.empty() ? std::vector<long>{codigo} : codigos);
          return frase.isEmpty() ? mensaje : frase + u' ' + mensaje;
      }()),
      codigo_(codigo),
      mensaje_(mensaje),
      codigos_(codigos.empty() ? std::vector<long>{codigo} : std::move(codigos))
{
}

FbError FbError::de(Firebird::IStatus* estado, const CodigoAnsi& codigo)
{
    // Stays 0 when the vector does not begin with an ISC code.
    long primero = 0;
    std::vector<long> codigos;
    const ISC_STATUS* errores = estado->getErrors();
    if (errores != nullptr && errores[0] == isc_arg_gds) {
        primero = static_cast<long>(errores[1]);
    }
    // The vector is (kind, value) pairs, and a kind of its own for a C string given by length.
    for (const ISC_STATUS* p = errores; p != nullptr && *p != isc_arg_end;) {
        const ISC_STATUS tipo = *p++;
        if (tipo == isc_arg_gds) {
            codigos.push_back(static_cast<long>(*p));
        }
        // A counted string takes two slots after its kind (length and pointer), the others one. So
        // gds, A, cstring, 5, ptr, gds, B, end yields A and B; a wrong step would read a value as
        // a kind.
        p += tipo == isc_arg_cstring ? 2 : 1;
    }
    std::vector<char> buffer(4096);
    const unsigned largo = fb::util()->formatStatus(buffer.data(), static_cast<unsigned>(buffer.size()), estado);
    // The length is capped at the buffer's 4096 bytes, so the copy cannot run past it.
    QByteArray bytes(buffer.data(), static_cast<qsizetype>(std::min<size_t>(largo, buffer.size())));
    while (bytes.endsWith('\n')) {
        bytes.chop(1);
    }
    return {primero, decodificaMensaje(bytes, codigo), std::move(codigos)};
}

}  // namespace zelvanto
