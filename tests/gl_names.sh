#!/bin/sh
# Every gl*/glu* function the program calls must be one that the gathering
# GL header wraps (it draws what was gathered first) or states to be safe
# to leave unwrapped; any other call would run ahead of strips still
# waiting to be drawn.
#   gl_names.sh HEADER DIR...
set -eu
header=$1
shift
known=$( (grep -oE '^#define glu?[A-Z][A-Za-z0-9_]*' "$header" | sed 's/^#define //'
          sed -n 's|^// Safe unwrapped:||p' "$header" | tr ' ' '\n') | sort -u)
used=$(grep -rhoE '\bglu?[A-Z][A-Za-z0-9_]*[[:space:]]*\(' "$@" | tr -d ' (' | sort -u)
status=0
for name in $used; do
    if ! printf '%s\n' "$known" | grep -qx "$name"; then
        echo "$name is called but $header neither wraps it nor says it is safe unwrapped"
        status=1
    fi
done
[ $status -eq 0 ] && echo "$(printf '%s\n' "$used" | wc -l) GL names called, all covered by $header"
exit $status
