#!/usr/bin/env bash
# Installs what Kalvento needs on Debian 12, configures and builds it, then runs or tests it.
#
#   tools/setup.sh run     install, build, start Kalvento on the bundled sample settings file
#   tools/setup.sh test    install, build, run every test through CTest
#   tools/setup.sh build   install and build only
#   tools/setup.sh bench   install, build and run the benchmark programs
#
# KX_BUILD_DIR chooses the build folder (default: build/ in the source tree).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:-build}
build=${KX_BUILD_DIR:-$root/build}

packages=(
    g++ cmake ninja-build pkg-config ccache
    qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools libqt5svg5-dev libqt5charts5-dev
    qtmultimedia5-dev libqt5serialport5-dev libqt5sql5-sqlite
    libssl-dev openssl libfftw3-dev liblua5.4-dev zlib1g-dev libbz2-dev libargon2-dev librust-blake3-dev
    7zip p7zip-full ftp
    libgtest-dev libgmock-dev libbenchmark-dev libxml2-utils
    python3 python3-pyftpdlib socat tftp-hpa lrzsz xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ((${#missing[@]})); then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
bench=OFF
[ "$mode" = bench ] && bench=ON
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_BUILD_BENCH=$bench
cmake --build "$build" --parallel "$jobs"

case "$mode" in
    build) ;;
    test)
        cd "$build"
        QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" --timeout 600
        ;;
    run)
        args=()
        sample="$root/tests/data/relay/sample.kxs"
        [ -f "$sample" ] && args=("$sample")
        if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
            echo "No display found: starting Kalvento under xvfb-run."
            exec xvfb-run -a "$build/bin/Kalvento" "${args[@]}"
        fi
        exec "$build/bin/Kalvento" "${args[@]}"
        ;;
    bench)
        for b in "$build"/bin/bench_*; do
            [ -x "$b" ] && "$b"
        done
        ;;
    *)
        echo "usage: $0 run|test|build|bench" >&2
        exit 2
        ;;
esac
