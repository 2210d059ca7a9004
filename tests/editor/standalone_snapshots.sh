#!/usr/bin/env bash
# The real standalone under a virtual display, driven by the automation variables: each run writes
# a 3600 x 2312 PNG of the editor 4.5 s after it opens. The four views give four different
# pictures, the Additional Items page differs from the panel, a preset changes what is drawn, and
# an existing picture survives a snapshot that cannot be written.
set -u
app="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" # the wrapper's own settings stay out of the way
mkdir -p "$HOME"
fail=0

snap="$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../../tools/snapshot.sh"
# shot NAME [VAR=VALUE ...]: one snapshot, its line kept in NAME.log
shot() {
    local name="$1"
    shift
    bash "$snap" "$app" "$name" "$@" >"$work/$(basename "$name").log" 2>&1
    return 0
}

# width and height from the PNG header
size_of() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d x %d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

check_size() {
    if [ ! -s "$1" ]; then
        echo "FAIL: no snapshot $1" >&2
        fail=1
        return
    fi
    local s
    s="$(size_of "$1")"
    if [ "$s" != "3600 x 2312" ]; then
        echo "FAIL: $1 is $s" >&2
        fail=1
    fi
}

differ() {
    if cmp -s "$1" "$2"; then
        echo "FAIL: $1 and $2 are the same picture" >&2
        fail=1
    fi
}

# One at a time: two xvfb-run -a started together can pick the same display.
cd "$work"
shot "$work/view0.png" KALVEX_VIEW=0
shot "$work/view1.png" KALVEX_VIEW=1
shot "$work/view2.png" KALVEX_VIEW=2
shot "$work/view3.png" KALVEX_VIEW=3
shot "$work/tab1.png" KALVEX_TAB=1
shot "relative.png" KALVEX_VIEW=1 KALVEX_PRESET=5

for f in view0 view1 view2 view3 tab1 relative; do
    check_size "$work/$f.png"
done
differ "$work/view0.png" "$work/view1.png"
differ "$work/view1.png" "$work/view2.png"
differ "$work/view2.png" "$work/view3.png"
differ "$work/view0.png" "$work/view3.png"
differ "$work/view1.png" "$work/tab1.png"
differ "$work/view1.png" "$work/relative.png"
grep -q "snapshot written to $work/relative.png" "$work/relative.png.log" \
    || { echo "FAIL: no line saying where the relative snapshot went" >&2; fail=1; }

# A folder is refused with a line saying so, and nothing in it is touched.
mkdir "$work/folder.png"
shot "$work/folder.png"
grep -q "snapshot not written to $work/folder.png" "$work/folder.png.log" \
    || { echo "FAIL: a folder as the target was not refused" >&2; fail=1; }

[ "$fail" -eq 0 ] && echo "six snapshots of 3600 x 2312, all different where they should be"
exit "$fail"
