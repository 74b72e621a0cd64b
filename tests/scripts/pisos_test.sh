#!/usr/bin/env bash
# scripts/pisos refuses an include that climbs a floor or a folder without one, and passes the tree.
set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
falla() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$tmp/src/db" "$tmp/src/config" "$tmp/src/platform"
printf '#include "platform/Texto.h"\n#include "db/Otra.h"\n' >"$tmp/src/db/Baja.cpp"
printf '#include "db/Baja.h"\n' >"$tmp/src/config/Alta.cpp"
"$here/scripts/pisos" "$tmp/src" >/dev/null 2>&1 || falla "a tree whose includes look down was refused"

printf '#include "config/Alta.h"\n' >>"$tmp/src/db/Baja.cpp"
if salida=$("$here/scripts/pisos" "$tmp/src" 2>&1); then falla "db/ including config/ passed"; fi
grep -q "db/Baja.cpp:3: db/ includes config/, a higher floor" <<<"$salida" || falla "unclear message: $salida"

sed -i '$d' "$tmp/src/db/Baja.cpp"
mkdir -p "$tmp/src/varios"
if "$here/scripts/pisos" "$tmp/src" >/dev/null 2>&1; then falla "a folder with no floor passed"; fi

"$here/scripts/pisos" >/dev/null || falla "the project's own tree climbs"
echo "1 passed, 0 failed"
