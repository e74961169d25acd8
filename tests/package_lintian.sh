#!/usr/bin/env bash
# Debian's checks of the .deb: builds it with CPack and runs lintian on it. Any error (E:) or
# warning (W:) fails; every tag lintian gives is printed.
# Usage: package_lintian.sh BUILD_DIR    (exit 77: skipped, lintian is not installed)
set -euo pipefail
build=$1
command -v lintian >/dev/null || { echo "lintian is not installed (scripts/setup.sh test)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
deb=$(echo "$work"/deskclock_*.deb)

# The tags go to standard output; its notice about running as root to standard error. lintian
# exits 1 for an error tag, 2 when it could not check the package.
status=0
lintian --display-info "$deb" >"$work/tags" 2>"$work/lintian.log" || status=$?
cat "$work/tags"
((status < 2)) || { cat "$work/lintian.log"; echo "lintian could not check the package"; exit 1; }
if grep -E '^[EW]: ' "$work/tags" >"$work/faults"; then
    echo "lintian: $(wc -l <"$work/faults") errors and warnings"
    exit 1
fi
echo "ok: no error and no warning"
