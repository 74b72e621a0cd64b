#pragma once

// What the communication module says of one scale, and how the library writes it in the results
// file after the first line (whose meaning is the program's contract): one line per entry of the
// scale file, in its order, six fields separated by tabs: entry, address, port, state, then the
// items the scale stored ("OK") or why it failed, and the milliseconds the send took.
//   scale01<TAB>192.168.1.21<TAB>3000<TAB>OK<TAB>5012<TAB>842
//   scale02<TAB>192.168.1.22<TAB>3000<TAB>SIN_RESPUESTA<TAB>la bascula no respondio a tiempo<TAB>15003
// ASCII only: the file is read in the system's code page.

#include <string>

namespace resultado_envio {

// commL_envia's return values.
inline constexpr int kOk = 0;
inline constexpr int kRechazada = -1;       // no connection: refused, unreachable, bad address
inline constexpr int kSinRespuesta = -2;    // connected, but no answer within the time-out
inline constexpr int kRespuestaError = -3;  // the scale answered with an error
inline constexpr int kSinConexion = -4;     // no connection within the wait: off, or off the network

// The state field of a scale's line.
inline const char* estado(int codigo)
{
    switch (codigo) {
        case kOk:
            return "OK";
        case kSinRespuesta:
            return "SIN_RESPUESTA";
        case kRespuestaError:
            return "ERROR";
        case kSinConexion:
            return "SIN_CONEXION";
        default:
            return "RECHAZADA";
    }
}
// An entry of the scale file that was never contacted.
inline constexpr const char* kEntradaNoValida = "NO_VALIDA";

// Tabs and line breaks would cut the line; other bytes than printable ASCII become "?".
inline std::string campo(const std::string& texto)
{
    std::string r;
    r.reserve(texto.size());
    for (const char c : texto) {
        r += c >= 0x20 && c < 0x7f ? c : (c == '\t' || c == '\r' || c == '\n' ? ' ' : '?');
    }
    return r;
}

}  // namespace resultado_envio
