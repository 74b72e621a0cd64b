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

// The schema version this release installs, and the oldest it works with: "000004" lacks the
// price trigger's event of the list that changed (a service of one list then listens to the
// general event).
inline constexpr std::string_view kVersionEsquema = "000005";
inline constexpr std::string_view kVersionEsquemaMinima = "000004";
// The first whose price trigger also posts the event of the list that changed.
inline constexpr std::string_view kVersionConEventoDeLista = "000005";

}  // namespace zelvanto
