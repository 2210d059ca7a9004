#!/usr/bin/env bash
# One snapshot from the real standalone under a virtual display:
#   tools/snapshot.sh path/to/Standalone/Kalvex OUT.png [VAR=VALUE ...]
# Runs the app with KALVEX_SNAPSHOT=OUT.png and the given automation variables until it prints
# where the snapshot went (or why not), then stops it; everything the app printed is passed on
# (the snapshot line last). A loaded machine may
# take many seconds to open the window, so it waits up to 90 s.
set -u
app="$(realpath "$1")"
out="$2"
shift 2
log="$(mktemp)"
pidfile="$(mktemp)"
trap 'rm -f "$log" "$pidfile"' EXIT
env "$@" KALVEX_SNAPSHOT="$out" xvfb-run -a -s "-screen 0 1400x1000x24" \
    sh -c 'echo $$ > "$1"; exec timeout -s TERM 90 "$2"' sh "$pidfile" "$app" >"$log" 2>&1 &
runner=$!
for _ in $(seq 1 180); do
    grep -q "^snapshot " "$log" && break
    sleep 0.5
done
[ -s "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
wait "$runner" 2>/dev/null
grep -v "^snapshot " "$log"
grep "^snapshot " "$log" || { echo "no snapshot line from the app" >&2; exit 1; }
