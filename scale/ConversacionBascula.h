#pragma once

// What a simulated scale does with the bytes of one conversation (Protocolo.h), without the
// network: bounded lines, the conversation's steps, and the item table those steps change.

#include "Protocolo.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bascula {

// An items line is well under 1 KiB.
inline constexpr size_t kLineaMaxima = size_t{64} * 1024;

// The item table, ordered by scale key (the second field of an items line).
using Tabla = std::map<std::string, std::string>;

inline std::string campoClave(const std::string& linea)
{
    const size_t a = linea.find('|');
    if (a == std::string::npos) {
        return linea;
    }
    const size_t b = linea.find('|', a + 1);
    return linea.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

// A stored table: one items line per row, CR LF or LF after each.
inline Tabla tablaDe(const std::string& texto)
{
    Tabla tabla;
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fin = texto.find('\n', inicio);
        if (fin == std::string::npos) {
            fin = texto.size();
        }
        std::string l = texto.substr(inicio, fin - inicio);
        if (!l.empty() && l.back() == '\r') {
            l.pop_back();
        }
        if (!l.empty()) {
            tabla[campoClave(l)] = l;
        }
        inicio = fin + 1;
    }
    return tabla;
}

inline std::string textoDe(const Tabla& tabla)
{
    size_t largo = 0;
    for (const auto& [clave, linea] : tabla) {
        largo += linea.size() + 2;
    }
    std::string texto;
    texto.reserve(largo);
    for (const auto& [clave, linea] : tabla) {
        texto.append(linea).append("\r\n");
    }
    return texto;
}

// Received bytes cut into lines; a line longer than kLineaMaxima is an error, not a buffer.
class Lineas {
public:
    enum class Resultado { Linea, Falta, Larga };

    void agrega(const char* datos, size_t largo) { pendiente_.append(datos, largo); }

    Resultado siguiente(std::string& linea)
    {
        const size_t fin = pendiente_.find('\n');
        if (fin == std::string::npos) {
            return pendiente_.size() > kLineaMaxima ? Resultado::Larga : Resultado::Falta;
        }
        if (fin > kLineaMaxima) {
            return Resultado::Larga;
        }
        linea = pendiente_.substr(0, fin);
        pendiente_.erase(0, fin + 1);
        return Resultado::Linea;
    }

private:
    std::string pendiente_;
};

// The steps of one conversation. Nothing reaches the table before "FIN".
class Conversacion {
public:
    enum class Paso { Sigue, Fin, Error };

    // Takes one line; on Error, respuesta() holds the reply.
    Paso linea(const std::string& l)
    {
        if (!saludada_) {
            saludada_ = l == protocolo::kSaludo;
            return saludada_ ? Paso::Sigue : error("ERR saludo\n");
        }
        if (l == protocolo::kBorra) {
            borra_ = true;
        } else if (l.rfind(protocolo::kArticulo, 0) == 0) {
            articulos_.push_back(l.substr(std::strlen(protocolo::kArticulo)));
        } else if (l == protocolo::kFin) {
            return Paso::Fin;
        } else {
            return error("ERR orden desconocida\n");
        }
        return Paso::Sigue;
    }

    // The table once the conversation's changes are applied: "BORRA" empties it first. With a
    // `capacidad`, a new key that does not fit is left out; one it holds is replaced.
    void aplica(Tabla& tabla, size_t capacidad = 0) const
    {
        if (borra_) {
            tabla.clear();
        }
        for (const std::string& a : articulos_) {
            const std::string clave = campoClave(a);
            if (capacidad > 0 && tabla.size() >= capacidad && tabla.find(clave) == tabla.end()) {
                continue;
            }
            tabla[clave] = a;
        }
    }

    const std::string& respuesta() const { return respuesta_; }

private:
    Paso error(const char* texto)
    {
        respuesta_ = texto;
        return Paso::Error;
    }

    bool saludada_ = false;
    bool borra_ = false;
    std::vector<std::string> articulos_;
    std::string respuesta_;
};

}  // namespace bascula
