#pragma once

// The scale file "dibalscopScales.ini" as the stand-in library reads it: "config"/"scales" and one
// section "scaleNN" per scale with "IpAddress" and "RxPort".

#ifndef SI_IMPLEMENTATION
#define SI_IMPLEMENTATION
#endif
#ifndef SI_NO_CONVERSION
#define SI_NO_CONVERSION
#endif
#include "TextoErrno.h"

#include <SimpleIni.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace archivo_basculas {

// The most scales the file may list: sections scale01 to scale999.
inline constexpr long kBasculasMaximas = 999;

struct Bascula {
    std::string seccion;
    std::string ip;
    int puerto = 0;
    std::string problema;  // a bad entry is reported, never contacted
    bool fallo = false;

    std::string nombre() const
    {
        return problema.empty() ? ip + ':' + std::to_string(puerto) : seccion + " (" + problema + ")";
    }
};

// A whole decimal number and nothing else; false for anything else.
inline bool enteroEstricto(const char* texto, long& valor)
{
    if (texto == nullptr || *texto == '\0') {
        return false;
    }
    char* fin = nullptr;
    errno = 0;
    valor = std::strtol(texto, &fin, 10);
    return errno == 0 && *fin == '\0';
}

// The scales of the scale file, or what makes the file list none.
inline std::vector<Bascula> leeBasculas(const char* ruta, std::string& problema)
{
    std::vector<Bascula> basculas;
    CSimpleIniA ini(false, false, false);
    if (ini.LoadFile(ruta) < 0) {
        problema = "No se pudo leer dibalscopScales.ini: " + TextoErrno(errno);
        return basculas;
    }
    const char* texto = ini.GetValue("config", "scales", nullptr);
    long n = 0;
    if (!enteroEstricto(texto, n) || n <= 0) {
        problema =
            std::string("dibalscopScales.ini no lista basculas (scales=") + (texto != nullptr ? texto : "") + ")";
        return basculas;
    }
    if (n > kBasculasMaximas) {
        problema = "dibalscopScales.ini lista " + std::to_string(n) + " basculas; el maximo es " +
                   std::to_string(kBasculasMaximas);
        return basculas;
    }
    for (long i = 1; i <= n; ++i) {
        Bascula b;
        b.seccion = (i < 10 ? "scale0" : "scale") + std::to_string(i);
        long puerto = 0;
        if (ini.GetSection(b.seccion.c_str()) == nullptr) {
            b.problema = "sin seccion";
        } else if (b.ip = ini.GetValue(b.seccion.c_str(), "IpAddress", ""); b.ip.empty()) {
            b.problema = "sin direccion";
        } else if (!enteroEstricto(ini.GetValue(b.seccion.c_str(), "RxPort", nullptr), puerto) || puerto < 1 ||
                   puerto > 65535) {
            b.problema = std::string("puerto no valido: ") + ini.GetValue(b.seccion.c_str(), "RxPort", "");
        } else {
            b.puerto = static_cast<int>(puerto);
        }
        b.fallo = !b.problema.empty();
        basculas.push_back(std::move(b));
    }
    return basculas;
}

}  // namespace archivo_basculas
