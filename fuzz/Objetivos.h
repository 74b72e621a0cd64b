#pragma once

// Every reader of outside data, as one function each that takes any bytes. The fuzzers call them
// through libFuzzer; the regression test calls them on every input kept under fuzz/.

#include <cstddef>
#include <cstdint>

namespace zelvanto::fuzz {

using Objetivo = int (*)(const uint8_t* datos, size_t largo);

struct ObjetivoConNombre {
    const char* nombre;
    Objetivo objetivo;
};

int Ini(const uint8_t* datos, size_t largo);
int ProgramData(const uint8_t* datos, size_t largo);
int Registro(const uint8_t* datos, size_t largo);
int Basculas(const uint8_t* datos, size_t largo);
int Resultados(const uint8_t* datos, size_t largo);
int Destinatarios(const uint8_t* datos, size_t largo);
int Parametros(const uint8_t* datos, size_t largo);
int Proteccion(const uint8_t* datos, size_t largo);
int Dinero(const uint8_t* datos, size_t largo);
int Protocolo(const uint8_t* datos, size_t largo);

inline constexpr ObjetivoConNombre kObjetivos[] = {
    {"ini", Ini},
    {"programdata", ProgramData},
    {"registro", Registro},
    {"basculas", Basculas},
    {"resultados", Resultados},
    {"destinatarios", Destinatarios},
    {"parametros", Parametros},
    {"proteccion", Proteccion},
    {"dinero", Dinero},
    {"protocolo", Protocolo},
};

}  // namespace zelvanto::fuzz
