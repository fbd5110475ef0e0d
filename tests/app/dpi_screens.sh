#!/usr/bin/env bash
# Runs the DPI test program in copies of the test prefix whose screen is set to 144 and 192 DPI
# (LogPixels of the desktop and of the current configuration's fonts). Each copy has its own
# Wine server, started here and stopped again, so the tests in the usual prefix are undisturbed.
# The copies are kept beside the prefix and reused while it is unchanged. Usage: dpi_screens.sh dpi_tests.exe prefix
set -uo pipefail
exe="$1"
base="$2"
status=0
for dpi in ${TOLVA_DPI_LIST:-144 192}; do
    prefix="$base-dpi$dpi"
    export WINEPREFIX="$prefix"
    # Made again when the usual prefix was made after it.
    if [ ! -f "$prefix/.tolva-dpi-ready" ] || [ "$base/.tolva-ready" -nt "$prefix/.tolva-dpi-ready" ]; then
        rm -rf "$prefix"
        cp -a "$base" "$prefix" || exit 1
        hex=$(printf '%08x' "$dpi")
        wineserver -p </dev/null >/dev/null 2>&1
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1
        wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1
        wineserver -k </dev/null >/dev/null 2>&1
        wineserver -w </dev/null >/dev/null 2>&1
        grep -qi "\"LogPixels\"=dword:$hex" "$prefix/user.reg" || { echo "LogPixels $dpi not set in $prefix" >&2; exit 1; }
        touch "$prefix/.tolva-dpi-ready"
    fi
    # A fresh server for this prefix, with no pipes of ours attached (or this script would wait for it).
    wineserver -k </dev/null >/dev/null 2>&1
    wineserver -w </dev/null >/dev/null 2>&1
    wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot </dev/null >/dev/null 2>&1
    echo "== $dpi DPI in $prefix"
    TOLVA_EXPECT_DPI="$dpi" WINEDEBUG=-all wine "$exe" --gtest_brief=0 || status=1
    wineserver -k </dev/null >/dev/null 2>&1
    wineserver -w </dev/null >/dev/null 2>&1
done
exit $status
