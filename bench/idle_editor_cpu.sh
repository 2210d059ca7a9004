#!/usr/bin/env bash
# CPU that an open editor costs when nothing changes: the standalone under a virtual display, left
# alone for 3 s to settle, then its user and system time over 10 s, as a share of one core.
set -eu
app="${1:?usage: idle_editor_cpu.sh path/to/Standalone/Kalvex}"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" xvfb-run -a -s "-screen 0 1400x1000x24" "$app" >/dev/null 2>&1 &
runner=$!
sleep 4
pid="$(pgrep -n -P "$runner" -x Kalvex)" # xvfb-run starts the app as its own child
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz="$(getconf CLK_TCK)"
a="$(ticks)"
sleep 10
b="$(ticks)"
awk -v a="$a" -v b="$b" -v hz="$hz" 'BEGIN { printf "idle editor: %.1f %% of one core over 10 s\n", 100 * (b - a) / hz / 10 }'
kill "$pid"
wait "$runner" 2>/dev/null || true
