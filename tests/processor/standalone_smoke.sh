#!/usr/bin/env bash
# The standalone app opens its window under a virtual display and keeps running until stopped.
set -u
app="$1"
xvfb-run -a -s "-screen 0 1600x1000x24" timeout -s TERM 6 "$app" >/dev/null 2>&1
status=$?
if [ "$status" -eq 124 ]; then
    echo "standalone ran until stopped"
    exit 0
fi
echo "standalone exited early with status $status" >&2
exit 1
