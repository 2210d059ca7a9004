#!/usr/bin/env bash
# A cable patched with the real X11 pointer: the standalone opens under a virtual display, its
# window is resized away from the opening size (so the editor's scale transform is in play), and
# xdotool presses on one jack, drags through several moves and releases on another. The app reports
# where the two jacks are inside its window (KALVEX_JACKS); the window's own geometry from the X
# server places them on screen. The processor's cable list must then hold exactly that cable.
#   standalone_pointer.sh path/to/Standalone/Kalvex
set -u
if [ -z "${KALVEX_POINTER_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1200x24" env KALVEX_POINTER_DISPLAY=1 bash "$0" "$@"
fi

app="$(realpath "$1")"
from=vco1_saw
to=vcf1_in
want_w=1400 # the editor opens at 1116 wide; the window is made wider
work="$(mktemp -d)"
log="$work/out.log"
export HOME="$work/home"
mkdir -p "$HOME"
KALVEX_JACKS="$from,$to" timeout -s TERM 150 "$app" >"$log" 2>&1 &
runner=$!
trap 'kill "$runner" 2>/dev/null; wait "$runner" 2>/dev/null; rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/standalone_window.sh"
wait_for 90 find_window || fail "no Kalvex window appeared"

reported() {
    grep -q '^layout ' "$log"
}
wait_for 60 reported || fail "the app never reported its layout"
geometry
open_w="$WIDTH"
[ "$open_w" -ne "$want_w" ] || fail "the window already opened $open_w wide"

# The layout the app reports last must be the window's size now, and not the opening one.
layout_matches() {
    geometry
    local last
    last="$(grep '^layout ' "$log" | tail -n 1)"
    [ "$last" = "layout $WIDTH $HEIGHT" ] && [ "$WIDTH" -ne "$open_w" ]
}
# A busy app may miss a resize that comes while its window is still settling: ask again, each
# time a few pixels apart so that the server reports a change.
resized=no
for attempt in 0 1 2 3 4; do
    w=$((want_w - 16 * attempt))
    xdotool windowsize "$window" "$w" $((w * 2 / 3))
    if wait_for 10 layout_matches; then
        resized=yes
        [ "$attempt" -eq 0 ] || echo "the window took its new size at attempt $((attempt + 1))"
        break
    fi
done
[ "$resized" = yes ] || fail "the app never laid out for the resized window ($WIDTH x $HEIGHT)"
sleep 0.5 # the report comes from a poll; let a later one catch up if the size was still settling
layout_matches || fail "the window kept changing size"

# A jack's place on the screen: the window's position plus the jack's place inside it, taken
# from the last report after the layout line; nothing when the jack is not in view.
jack_at() {
    awk -v id="$1" -v x="$X" -v y="$Y" '/^layout /{l=""} $1=="jack" && $2==id {l=(NF==4) ? (x+$3) " " (y+$4) : ""}
        END{if (l != "") print l}' "$log"
}
read -r ax ay <<<"$(jack_at "$from")"
read -r bx by <<<"$(jack_at "$to")"
[ -n "${ay:-}" ] || fail "jack $from is not in view"
[ -n "${by:-}" ] || fail "jack $to is not in view"
echo "window $WIDTH x $HEIGHT at $X,$Y; $from at $ax,$ay; $to at $bx,$by"

xdotool mousemove --sync "$ax" "$ay"
sleep 0.2
xdotool mousedown 1
for i in 1 2 3 4 5 6 7 8; do
    # Along the way, bowed a little to one side, as a hand moves.
    mx=$((ax + (bx - ax) * i / 9 + (i % 3) * 7))
    my=$((ay + (by - ay) * i / 9 - 20))
    xdotool mousemove --sync "$mx" "$my"
    sleep 0.08
done
xdotool mousemove --sync "$bx" "$by"
sleep 0.2
xdotool mouseup 1

has_cable() {
    grep -qxF "cable $from -> $to" "$log"
}
wait_for 20 has_cable || fail "no cable $from -> $to in the processor"
cables="$(grep '^cables ' "$log" | tail -n 1)"
[ "$cables" = "cables 1" ] || fail "the last cable list is \"$cables\", not the one cable"
echo "pointer patched $from -> $to at $WIDTH x $HEIGHT"
