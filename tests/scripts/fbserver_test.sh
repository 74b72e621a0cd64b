#!/usr/bin/env bash
# scripts/fbserver on a root and ports of its own: a stop leaves no fbguard, no server and a free
# port, and a start right after a stop gives exactly one server that answers.
set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
libre() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
export FB_TEST_ROOT
FB_TEST_ROOT=$(mktemp -d)/fbserver
export FB_TEST_PORT FB_TEST_AUX_PORT
FB_TEST_PORT=$(libre)
FB_TEST_AUX_PORT=$(libre)
trap '"$here/scripts/fbserver" stop >/dev/null 2>&1 || true; rm -rf "$(dirname "$FB_TEST_ROOT")"' EXIT

procesos() {
    local p n=0
    for p in $(pgrep -x fbguard || true) $(pgrep -x firebird || true); do
        { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qxF "FIREBIRD=$FB_TEST_ROOT" && n=$((n + 1))
    done
    echo "$n"
}
falla() { echo "FAIL: $*" >&2; exit 1; }

for vuelta in 1 2 3; do
    "$here/scripts/fbserver" start >/dev/null || falla "start $vuelta"
    [ "$(procesos)" = 2 ] || falla "start $vuelta: $(procesos) processes, expected fbguard and one server"
    "$here/scripts/fbserver" status >/dev/null || falla "status after start $vuelta"
    if [ "$vuelta" = 2 ]; then
        # A server that died is started again by fbguard under another pid: stop must find it too.
        kill -9 "$(pgrep -x firebird | while read -r p; do
            { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qxF "FIREBIRD=$FB_TEST_ROOT" && echo "$p"
        done)"
        for _ in $(seq 1 100); do
            "$here/scripts/fbserver" status >/dev/null 2>&1 && [ "$(procesos)" = 2 ] && break
            sleep 0.2
        done
        [ "$(procesos)" = 2 ] || falla "fbguard did not start the killed server again"
    fi
    "$here/scripts/fbserver" stop || falla "stop $vuelta exited non-zero"
    [ "$(procesos)" = 0 ] || falla "stop $vuelta left $(procesos) processes"
    if (exec 3<>"/dev/tcp/127.0.0.1/$FB_TEST_PORT") 2>/dev/null; then falla "stop $vuelta left the port taken"; fi
    if "$here/scripts/fbserver" status >/dev/null; then falla "status after stop $vuelta says running"; fi
done
echo "1 passed, 0 failed"
