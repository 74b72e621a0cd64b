#pragma once

// The wire protocol between our communication module and a scale (the simulator), over TCP:
//   client: "ZELVANTO-BASCULA 1\n", optionally "BORRA\n" (empty the item table first),
//           "ART <items line>\n" per article, then "FIN\n";
//   scale:  "OK <items stored>\n" once the whole table change is applied, or "ERR <text>\n".
// A scale applies nothing of a conversation that does not reach "FIN".

namespace protocolo {
inline constexpr const char* kSaludo = "ZELVANTO-BASCULA 1";
inline constexpr const char* kBorra = "BORRA";
inline constexpr const char* kArticulo = "ART ";
inline constexpr const char* kFin = "FIN";
}  // namespace protocolo
