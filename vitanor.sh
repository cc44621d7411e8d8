#!/usr/bin/env bash
# Sets up Vitanor on Debian 12 and starts it, or builds it and runs every test.
#
#   ./vitanor.sh start            install missing packages, build, install the program, its program
#                                 directory and desktop entry, start Vitanor
#   ./vitanor.sh test [--sanitize]  install missing packages, build, run the whole test suite
#
# Environment: VITANOR_PREFIX (default ~/.local; the program directory is PREFIX/share/vitanor),
# VITANOR_CONFIG_DIR (where vitanor.ini lives), VITANOR_BUILD_DIR (default ./build).
set -euo pipefail

wurzel=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
befehl=${1:-start}
shift || true

pakete=(g++ make cmake ninja-build pkg-config qt6-base-dev qt6-qpa-plugins qt6-multimedia-dev
        qt6-translations-l10n libgl-dev libgtest-dev libgmock-dev libbenchmark-dev libzip-dev
        libexpat1-dev fonts-dejavu-core)
case "$befehl" in
    test) pakete+=(libshp-dev libsqlite3-dev libdbd-xbase-perl python3-dbfread locales poppler-utils) ;;
    start) pakete+=(xdg-utils) ;;
    *) echo "Aufruf: $0 start | test [--sanitize]" >&2; exit 2 ;;
esac

als_root=()
[ "$(id -u)" -eq 0 ] || als_root=(sudo)
fehlende=()
for p in "${pakete[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlende+=("$p")
done
if ((${#fehlende[@]})); then
    echo "Installiere: ${fehlende[*]}"
    "${als_root[@]}" apt-get update
    "${als_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${fehlende[@]}"
fi

# The screen tests run a second time under a German desktop's locale.
if [ "$befehl" = test ] && ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    echo "Erzeuge das Gebietsschema de_DE.UTF-8"
    "${als_root[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${als_root[@]}" tee -a /etc/locale.gen >/dev/null
    "${als_root[@]}" locale-gen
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
cmake --install "$build" --prefix "$prefix"
# Without a vitanor.ini the program writes one naming the installed program directory.
exec "$prefix/bin/vitanor" "$@"
