#!/usr/bin/env bash
# Installs what is missing (Debian packages only), builds, then launches the standalone instrument
# ("run"), runs every test ("test") or puts the VST3 and LV2 plug-ins where hosts find them
# ("install"). Meant for a fresh Debian 12 machine as root.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KALVEX_BUILD_DIR:-$here/build}"

# What the instrument's build needs (the standalone, VST3 and LV2 plug-ins): the toolchain, the
# framework, the headers of what it talks to (ALSA, JACK, X11, fonts, images) and SIMD wrappers.
# The framework's own package pulls in more (GTK, a web engine, curl, GL); the build switches those
# features off and never links them.
build_packages=(
    build-essential cmake ninja-build ccache pkg-config
    juce-modules-source libxsimd-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
    libpng-dev libjpeg-dev zlib1g-dev
    fonts-urw-base35
)
# What the tests add: GoogleTest, the benchmark library, callgrind, clang's sanitizers and
# libFuzzer, the LV2 host tools, a JACK server, a virtual display and a pointer for the window
# tests, and ImageMagick for the snapshots.
test_packages=(
    libgtest-dev libbenchmark-dev valgrind
    clang libclang-rt-14-dev
    lilv-utils liblilv-dev lv2-dev jalv jackd2
    xvfb xauth xdotool imagemagick
)

install_missing() { # packages...
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo apt-get update
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

# The compiler cache finds its objects again from any clone of the project.
export CCACHE_BASEDIR="$here"

configure() { # extra cmake arguments...
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
}

case "${1:-}" in
    run)
        install_missing "${build_packages[@]}"
        configure -DBUILD_TESTING=OFF -DKALVEX_BENCH=OFF
        cmake --build "$build" --parallel "$(nproc)" --target Kalvex_Standalone
        exec "$build/Kalvex_artefacts/Release/Standalone/Kalvex"
        ;;
    test)
        install_missing "${build_packages[@]}" "${test_packages[@]}"
        configure -DBUILD_TESTING=ON -DKALVEX_BENCH=ON
        cmake --build "$build" --parallel "$(nproc)"
        (cd "$build" && ctest --output-on-failure --parallel "$(nproc)")
        # The tests again under the sanitizers, in build folders of their own.
        bash "$here/tools/sanitizers.sh"
        ;;
    install)
        # The VST3 and LV2 bundles where hosts look for them: ~/.vst3 and ~/.lv2.
        install_missing "${build_packages[@]}"
        configure -DBUILD_TESTING=OFF -DKALVEX_BENCH=OFF
        cmake --build "$build" --parallel "$(nproc)" --target Kalvex_VST3 Kalvex_LV2
        for bundle in VST3/Kalvex.vst3:.vst3 LV2/Kalvex.lv2:.lv2; do
            from="$build/Kalvex_artefacts/Release/${bundle%%:*}"
            to="$HOME/${bundle##*:}"
            mkdir -p "$to"
            rm -rf "${to:?}/$(basename "$from")"
            cp -r "$from" "$to/"
            echo "installed $to/$(basename "$from")"
        done
        ;;
    *)
        echo "usage: $0 run|test|install" >&2
        exit 2
        ;;
esac
