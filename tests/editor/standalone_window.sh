# Shared by the scripts that drive the standalone's window with xdotool (sourced, not run): failing
# with the app's output, waiting for a condition, and finding the window and its geometry.
# Expects $log, the file the app writes to.

fail() {
    echo "FAIL: $*" >&2
    echo "--- app output (last 60 lines)" >&2
    tail -n 60 "$log" >&2
    exit 1
}

# Waits up to $1 seconds for the command in the remaining arguments to succeed.
wait_for() {
    local limit="$1"
    shift
    for _ in $(seq 1 $((limit * 4))); do
        "$@" && return 0
        sleep 0.25
    done
    return 1
}

# The first visible window named "Kalvex", in $window.
window=""
find_window() {
    window="$(xdotool search --onlyvisible --name '^Kalvex$' 2>/dev/null | head -n 1)"
    [ -n "$window" ]
}

# The size the X server gives the window and its place on the screen: $X, $Y, $WIDTH, $HEIGHT.
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
}
