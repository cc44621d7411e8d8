#!/usr/bin/env bash
# Sets up Vitanor on Debian 12 and starts it, or builds it and runs every test.
#
#   ./vitanor.sh start            install missing packages, build, lay out the program directory,
#                                 write vitanor.ini when there is none, start Vitanor
#   ./vitanor.sh test [--sanitize]  install missing packages, build, run the whole test suite
#
# Environment: VITANOR_PREFIX (default ~/.local; the program directory is PREFIX/share/vitanor),
# VITANOR_CONFIG_DIR (where vitanor.ini lives), VITANOR_BUILD_DIR (default ./build).
set -euo pipefail

wurzel=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
befehl=${1:-start}
shift || true

pakete=(g++ make cmake ninja-build pkg-config qt6-base-dev qt6-qpa-plugins qt6-multimedia-dev
        libgl-dev libgtest-dev libgmock-dev libbenchmark-dev libzip-dev libexpat1-dev fonts-dejavu-core)
case "$befehl" in
    test) pakete+=(libshp-dev libsqlite3-dev libdbd-xbase-perl) ;;
    start) pakete+=(xdg-utils) ;;
    *) echo "Aufruf: $0 start | test [--sanitize]" >&2; exit 2 ;;
esac

fehlende=()
for p in "${pakete[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlende+=("$p")
done
if ((${#fehlende[@]})); then
    als_root=()
    [ "$(id -u)" -eq 0 ] || als_root=(sudo)
    echo "Installiere: ${fehlende[*]}"
    "${als_root[@]}" apt-get update
    "${als_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${fehlende[@]}"
fi

build=${VITANOR_BUILD_DIR:-$wurzel/build}
optionen=()
if [ "${1:-}" = "--sanitize" ]; then
    build=${VITANOR_BUILD_DIR:-$wurzel/build-asan}
    optionen+=(-DVITANOR_SANITIZE=ON)
fi
jobs=$(nproc)

cmake -S "$wurzel" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${optionen[@]}"
cmake --build "$build" -j "$jobs"

if [ "$befehl" = test ]; then
    exec ctest --test-dir "$build" --output-on-failure -j "$jobs"
fi

prefix=${VITANOR_PREFIX:-$HOME/.local}
programm="$prefix/share/vitanor"
cmake --install "$build" --prefix "$prefix"

konfig=${VITANOR_CONFIG_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/vitanor}
if [ ! -e "$konfig/vitanor.ini" ]; then
    mkdir -p "$konfig"
    printf '[Programmverzeichnis]\nProgramm=%s\n\n[Datenbanken]\nAnzahl=1\n\n[Einstellungen]\nSound=0\nReorg=1\nError=1\nListColor=0\nGewichtSys=BMI\nBild=1\n' \
        "$programm" > "$konfig/vitanor.ini"
    echo "Einstellungen angelegt: $konfig/vitanor.ini"
fi
exec "$prefix/bin/vitanor" "$@"
