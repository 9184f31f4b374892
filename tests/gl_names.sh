#!/bin/sh
# Every gl*/glu* name used where the GL header is included must be one that
# the gathering header wraps (it draws what was gathered first); any other
# call would run ahead of strips still waiting to be drawn. Names count
# whether they are called or not (an address taken, say); comments do not.
# The gathering's own sources (GATHER_GL_REAL) are the wrappers; fixtures/
# folders hold files made to fail, named only directly.
#   gl_names.sh HEADER PATH...
set -eu
header=$1
shift
known=$(grep -oE '^#define glu?[A-Z][A-Za-z0-9_]*' "$header" | sed 's/^#define //' | sort -u)
files=$(grep -rlE --include='*.cpp' --include='*.h' --exclude-dir=fixtures '#include "platform/(gl|core_gl)\.h"' "$@" |
        xargs -r grep -L '#define GATHER_GL_REAL' || true)
[ -n "$files" ] || { echo "no file includes the GL header under $*"; exit 1; }
used=$(for f in $files; do
           sed -e 's|//.*||' -e 's|"[^"]*"||g' "$f" |
               grep -oE '(^|[^A-Za-z0-9_])glu?[A-Z][A-Za-z0-9_]*' | sed 's/^[^g]//'
       done | sort -u)
status=0
for name in $used; do
    if ! printf '%s\n' "$known" | grep -qx "$name"; then
        echo "$name is used but $header does not wrap it"
        status=1
    fi
done
[ $status -eq 0 ] && echo "$(printf '%s\n' "$used" | wc -l) GL names used in $(echo "$files" | wc -w) files, all wrapped by $header"
exit $status
