#!/usr/bin/env bash
# The editor in daily use, driven with the real X11 pointer and keyboard: the standalone opens at
# its opening size under a virtual display, with a JACK server on the dummy backend for its audio.
# The app reports where jacks are in its window, a point of bare panel, the cables, the held keys
# and whether it sounds (KALVEX_JACKS). Then:
#   - one notch of the wheel down over bare panel moves a jack up in the window;
#   - a drag of bare panel 100 pixels down moves the jack 100 pixels down;
#   - a cable patched with the pointer goes with Ctrl+Z and comes back with Ctrl+Shift+Z;
#   - holding the A key sounds the instrument and holds (lights) its key; letting go ends both.
#   standalone_daily.sh path/to/Standalone/Kalvex
set -u
if [ -z "${KALVEX_DAILY_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1200x24" env KALVEX_DAILY_DISPLAY=1 bash "$0" "$@"
fi

app="$(realpath "$1")"
from=vco1_saw
to=vcf1_in
work="$(mktemp -d)"
log="$work/out.log"
export HOME="$work/home"
mkdir -p "$HOME"
# A server of our own, so that other tests' servers are never met.
export JACK_DEFAULT_SERVER="kalvex_daily_$$"
jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jack=$!
sleep 2
KALVEX_JACKS="$from,$to" timeout -s TERM 200 "$app" >"$log" 2>&1 &
runner=$!
trap 'kill "$runner" 2>/dev/null; wait "$runner" 2>/dev/null; kill "$jack" 2>/dev/null; wait "$jack" 2>/dev/null; rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/standalone_window.sh"
wait_for 90 find_window || fail "no Kalvex window appeared"
reported() {
    grep -q '^bare ' "$log" && grep -q "^jack $from [0-9]" "$log"
}
wait_for 60 reported || fail "the app never reported a jack and bare panel"
sleep 1 # the opening glide settles
geometry
echo "window $WIDTH x $HEIGHT at $X,$Y"

# The last reported value of a line kind: "jack ID" gives "X Y" (window), "bare" the same.
last_jack() {
    grep "^jack $1 " "$log" | tail -n 1 | awk '{ if (NF == 4) print $3, $4 }'
}
last_bare() {
    grep '^bare ' "$log" | tail -n 1 | awk '{ print $2, $3 }'
}
# Waits until the jack's reported place differs from "$2".
moved_from() {
    local now
    now="$(last_jack "$1")"
    [ -n "$now" ] && [ "$now" != "$2" ]
}

# --- the wheel
read -r jx0 jy0 <<<"$(last_jack "$from")"
[ -n "${jy0:-}" ] || fail "$from is not in view"
read -r bx by <<<"$(last_bare)"
xdotool mousemove --sync $((X + bx)) $((Y + by))
sleep 0.3
xdotool click 5 # one notch down
wait_for 10 moved_from "$from" "$jx0 $jy0" || fail "the wheel moved nothing"
read -r jx1 jy1 <<<"$(last_jack "$from")"
echo "wheel down: $from from y $jy0 to y $jy1"
[ "$jy1" -lt "$jy0" ] || fail "wheel down moved the content down (y $jy0 -> $jy1)"
[ "$jx1" -eq "$jx0" ] || fail "the wheel moved the content sideways"

# --- the drag, 100 pixels down in ten moves
sleep 0.5
read -r bx by <<<"$(last_bare)"
sx=$((X + bx))
sy=$((Y + by))
xdotool mousemove --sync "$sx" "$sy"
sleep 0.2
xdotool mousedown 1
for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --sync "$sx" $((sy + 10 * i))
    sleep 0.05
done
sleep 0.3
xdotool mouseup 1
wait_for 10 moved_from "$from" "$jx1 $jy1" || fail "the drag moved nothing"
sleep 0.5
read -r jx2 jy2 <<<"$(last_jack "$from")"
echo "drag 100 down: $from from y $jy1 to y $jy2"
d=$((jy2 - jy1))
[ "$d" -ge 98 ] && [ "$d" -le 102 ] || fail "a 100-pixel drag moved the content $d pixels"

# --- a cable, undone and redone from the keyboard
read -r ax ay <<<"$(last_jack "$from")"
read -r cx cy <<<"$(last_jack "$to")"
[ -n "${cy:-}" ] || fail "$to is not in view"
xdotool mousemove --sync $((X + ax)) $((Y + ay))
sleep 0.2
xdotool mousedown 1
for i in 1 2 3 4 5 6; do
    xdotool mousemove --sync $((X + ax + (cx - ax) * i / 7)) $((Y + ay + (cy - ay) * i / 7 - 15))
    sleep 0.08
done
xdotool mousemove --sync $((X + cx)) $((Y + cy))
sleep 0.2
xdotool mouseup 1
cables_are() {
    [ "$(grep '^cables ' "$log" | tail -n 1)" = "cables $1" ]
}
has_cable() {
    cables_are 1 && grep -qxF "cable $from -> $to" "$log"
}
wait_for 10 has_cable || fail "no cable $from -> $to after the pointer patched it"
echo "patched $from -> $to"
xdotool key --clearmodifiers ctrl+z
wait_for 10 cables_are 0 || fail "Ctrl+Z left the cable in"
echo "Ctrl+Z took it out"
xdotool key --clearmodifiers ctrl+shift+z
wait_for 10 cables_are 1 || fail "Ctrl+Shift+Z did not bring the cable back"
[ "$(grep '^cable ' "$log" | tail -n 1)" = "cable $from -> $to" ] || fail "another cable came back"
echo "Ctrl+Shift+Z brought it back"

# --- a note from the computer keyboard: A plays C3 (48)
held_is() {
    [ "$(grep '^held' "$log" | tail -n 1)" = "$1" ]
}
sounds() {
    [ "$(grep '^sound ' "$log" | tail -n 1)" = "sound $1" ]
}
wait_for 20 sounds off || fail "the instrument sounds before a key is played"
xdotool keydown a
wait_for 10 held_is "held 48" || { xdotool keyup a; fail "the A key holds no key of the 701A"; }
wait_for 10 sounds on || { xdotool keyup a; fail "the A key made no sound"; }
echo "A holds key 48 and sounds"
xdotool keyup a
wait_for 10 held_is "held" || fail "the key stayed held after A was let go"
echo "let go"
echo "the editor in daily use: wheel, drag, undo, redo and the computer keyboard all work"
