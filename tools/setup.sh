#!/usr/bin/env bash
# Installs what Kalvento needs on Debian 12, configures and builds it, then runs or tests it.
#
#   tools/setup.sh run     install, build, start Kalvento on the bundled sample settings file
#   tools/setup.sh test    install, build, run every test through CTest
#   tools/setup.sh build   install and build only
#   tools/setup.sh bench   install, build and run the benchmark programs
#   tools/setup.sh sanitize [ctest args]
#                          Debug build with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/,
#                          then every test, stopping at the first report
#   tools/setup.sh fuzz [seconds] [name-filter]
#                          clang build of the libFuzzer targets in build-fuzz/ (those whose name holds the
#                          filter), then runs each for the given time (default 600 s), its corpus seeded from
#                          tests/data, its dictionary, where it has one, passed with -dict=, its largest input
#                          with -max_len=, and each input held to KX_FUZZ_TIMEOUT seconds (default 10) and
#                          KX_FUZZ_RSS_MB megabytes (default 2048): a slower or larger one counts as a fault;
#                          KX_JOBS targets run side by side
#
# KX_BUILD_DIR chooses the build folder (default: build/ in the source tree).
# KX_JOBS sets how many jobs build and test at once (default: the number of processors), for shared machines
# and small CI runners.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:-build}
build=${KX_BUILD_DIR:-$root/build}
case "$mode" in
    sanitize) build=${KX_BUILD_DIR:-$root/build-sanitize} ;;
    fuzz) build=${KX_BUILD_DIR:-$root/build-fuzz} ;;
esac

packages=(
    g++ cmake ninja-build pkg-config ccache
    # The linker of the build: the core library and the several hundred test programs link in seconds.
    mold
    qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools libqt5svg5-dev libqt5charts5-dev
    qtmultimedia5-dev libqt5serialport5-dev libqt5sql5-sqlite
    libssl-dev openssl libfftw3-dev liblua5.4-dev zlib1g-dev libbz2-dev libargon2-dev librust-blake3-dev
    7zip p7zip-full ftp
    libgtest-dev libgmock-dev libbenchmark-dev libxml2-utils valgrind
    python3 python3-pyftpdlib socat tftp-hpa curl lrzsz xvfb xauth
    fonts-dejavu-core poppler-utils
    # The IANA tables zone.tab and iso3166.tab of the time zone dialog.
    tzdata
    # The wizard disclaimer's sounds, and Liberation Sans in place of the characteristic plots' Arial.
    libqt5multimedia5-plugins fonts-liberation2
)
# The fuzz targets need clang with its sanitizer and libFuzzer runtimes.
[ "$mode" = fuzz ] && packages+=(clang libclang-rt-14-dev)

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

jobs=${KX_JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "KX_JOBS must be a positive whole number, not '$jobs'" >&2
    exit 2
fi
config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_BUILD_BENCH=OFF)
case "$mode" in
    bench) config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_BUILD_BENCH=ON) ;;
    sanitize) config=(-DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON) ;;
    fuzz) config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_FUZZ=ON -DKX_BUILD_TESTS=ON
                  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
esac
cmake -S "$root" -B "$build" -G Ninja "${config[@]}"
if [ "$mode" = fuzz ]; then
    # Only the fuzz targets (and what they link) are built here.
    mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p' |
        grep -F -- "${3:-}")
    cmake --build "$build" --parallel "$jobs" --target "${targets[@]}"
else
    cmake --build "$build" --parallel "$jobs"
fi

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
    sanitize)
        cd "$build"
        shift
        # Qt and fontconfig keep caches until exit that LeakSanitizer would list; leaks are not what this run
        # looks for.
        export ASAN_OPTIONS=halt_on_error=1:detect_leaks=0:abort_on_error=1
        export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
        QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" --timeout 1200 "$@"
        ;;
    fuzz)
        seconds=${2:-600}
        filter=${3:-}
        export ASAN_OPTIONS=detect_leaks=0
        export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
        export QT_QPA_PLATFORM=offscreen
        # The targets' scratch files go to memory where the system offers it.
        if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
            export TMPDIR=/dev/shm
        fi
        mkdir -p "$build/fuzz"
        # One target: its corpus seeded, its options gathered, its verdict in $build/fuzz/<name>.result.
        fuzz_one() {
            local f=$1 name corpus seed log
            name=$(basename "$f")
            corpus="$build/corpus/$name"
            mkdir -p "$corpus"
            if [ -f "$build/fuzz/$name.seeds" ]; then
                while IFS= read -r seed; do
                    [ -z "$seed" ] && continue
                    if [ -d "$seed" ]; then
                        # In bytes: find rounds -size up to whole units, so "-1M" would take only empty files.
                        find "$seed" -maxdepth 1 -type f -size -1048576c -exec cp -n {} "$corpus/" \;
                    elif [ -f "$seed" ]; then
                        cp -n "$seed" "$corpus/"
                    fi
                done < "$build/fuzz/$name.seeds"
            fi
            local options=(-max_total_time="$seconds" -print_final_stats=1 -detect_leaks=0
                           -timeout="${KX_FUZZ_TIMEOUT:-10}" -rss_limit_mb="${KX_FUZZ_RSS_MB:-2048}")
            [ -f "$build/fuzz/$name.dict" ] && options+=(-dict="$build/fuzz/$name.dict")
            [ -f "$build/fuzz/$name.options" ] && options+=($(cat "$build/fuzz/$name.options"))
            log="$build/fuzz/$name.log"
            # Each target in a folder of its own: the targets write their scratch files beside them.
            mkdir -p "$build/fuzz/run/$name"
            if (cd "$build/fuzz/run/$name" && "$f" "${options[@]}" "$corpus" > "$log" 2>&1); then
                { echo "== $name: clean, $seconds s"
                  grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$log" || true
                } > "$build/fuzz/$name.result"
            else
                { echo "== $name: FOUND A FAULT; see $log"
                  grep -E 'ERROR|SUMMARY|Test unit written|^fuzz_' "$log" || true
                } > "$build/fuzz/$name.result"
                return 1
            fi
        }
        # KX_JOBS targets run side by side (each one process); each prints its verdict as it ends.
        status=0
        running=0
        for f in "$build"/bin/fuzz_*; do
            name=$(basename "$f")
            [ -n "$filter" ] && [[ "$name" != *"$filter"* ]] && continue
            rm -f "$build/fuzz/$name.result"
            echo "-- $name started"
            fuzz_one "$f" &
            running=$((running + 1))
            if ((running >= jobs)); then
                wait -n || status=1
                running=$((running - 1))
            fi
        done
        while ((running > 0)); do
            wait -n || status=1
            running=$((running - 1))
        done
        for f in "$build"/bin/fuzz_*; do
            name=$(basename "$f")
            [ -n "$filter" ] && [[ "$name" != *"$filter"* ]] && continue
            [ -f "$build/fuzz/$name.result" ] && cat "$build/fuzz/$name.result"
        done
        exit $status
        ;;
    *)
        echo "usage: $0 run|test|build|bench|sanitize|fuzz" >&2
        exit 2
        ;;
esac
