#!/bin/sh
# Installs into a scratch prefix and starts the installed launcher from
# somewhere else: the program must find its bitmap and open its window.
#   install_test.sh BUILD-DIR X11-CLICK
# Run under with-xvfb.
set -eu
build=$1
click=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/particle-fountain libexec/particle-fountain/particle-fountain \
         share/particle-fountain/Data/Particle.bmp \
         share/applications/particle-fountain.desktop; do
    [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done

cd /
"$click" "Start FullScreen?" 2 1 &
"$prefix/bin/particle-fountain" 2>"$prefix/stderr" &
pid=$!
# A window means the bitmap loaded; a missing one would have ended in
# "Initialization Failed." before any window stayed up.
for _ in $(seq 200); do
    if xdotool search --name "Vessmar demo" >/dev/null 2>&1; then
        sleep 1
        kill -TERM "$pid"
        wait "$pid"
        status=$?
        [ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
        [ ! -s "$prefix/stderr" ] || { cat "$prefix/stderr"; exit 1; }
        echo "installed program ran"
        exit 0
    fi
    sleep 0.1
done
kill -KILL "$pid" 2>/dev/null
echo "no window from the installed program"
cat "$prefix/stderr"
exit 1
