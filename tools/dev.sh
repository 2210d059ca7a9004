#!/usr/bin/env bash
# Installs what is missing (Debian packages only), builds, then either launches the standalone
# instrument ("run") or runs every test ("test"). Meant for a fresh Debian 12 machine as root.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KALVEX_BUILD_DIR:-$here/build}"

packages=(
    build-essential cmake ninja-build ccache pkg-config
    juce-modules-source
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
    libgl-dev libwebkit2gtk-4.0-dev libgtk-3-dev libcurl4-openssl-dev
    libpng-dev libjpeg-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev valgrind libxsimd-dev
    lilv-utils liblilv-dev lv2-dev xvfb xauth xdotool imagemagick jalv jackd2
    fonts-urw-base35
    clang libclang-rt-14-dev
)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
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

configure_and_build() {
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build" --parallel "$(nproc)"
}

case "${1:-}" in
    run)
        install_missing
        configure_and_build
        exec "$build/Kalvex_artefacts/Release/Standalone/Kalvex"
        ;;
    test)
        install_missing
        configure_and_build
        (cd "$build" && ctest --output-on-failure --parallel "$(nproc)")
        # The engine, processor and concurrency tests again under the sanitizers, in build
        # folders of their own.
        bash "$here/tools/sanitizers.sh"
        ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
