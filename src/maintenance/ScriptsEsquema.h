#pragma once

#include <array>
#include <string_view>

namespace zelvanto {

// The six scripts that install this system's objects in a company database, in the order they run.
namespace scripts {
extern const std::string_view sTablas;
extern const std::string_view sDatos;
extern const std::string_view sIndices;
extern const std::string_view sProcs;
extern const std::string_view sPermisos;
extern const std::string_view sTriggers;
}  // namespace scripts

struct ScriptEsquema {
    std::string_view nombre;
    const std::string_view* texto;
    std::string_view lineaProgreso;  // UTF-8
};

inline const std::array<ScriptEsquema, 6> kScriptsEsquema = {{
    {"sTablas", &scripts::sTablas, " - Se crearon las tablas"},
    {"sDatos", &scripts::sDatos, " - Se insertaron los datos"},
    {"sIndices", &scripts::sIndices, " - Se crearon los índices"},
    {"sProcs", &scripts::sProcs, " - Se crearon los procedimientos"},
    {"sPermisos", &scripts::sPermisos, " - Se dieron permisos"},
    {"sTriggers", &scripts::sTriggers, " - Se crearon los triggers"},
}};

// The schema version this release installs and requires.
inline constexpr std::string_view kVersionEsquema = "000004";

}  // namespace zelvanto
