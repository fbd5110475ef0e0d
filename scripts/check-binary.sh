#!/usr/bin/env bash
# Checks what a player's machine and a second build depend on in the built programs:
# - they import only DLLs that every Windows has (no MinGW runtime DLLs beside the exe);
# - they carry no time of the build (PE header, resource directory, no debug directory);
# - they carry no path of the build (the source and build folders).
# Usage: check-binary.sh [--source DIR] BUILD_DIR
# Checks BUILD_DIR/app/tolva.exe and, when the build made it, tolva-cli.exe.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source_dir="$root"
if [ "${1:-}" = "--source" ]; then source_dir="$(cd "$2" && pwd)"; shift 2; fi
build="$(cd "${1:?usage: check-binary.sh [--source DIR] BUILD_DIR}" && pwd)"
objdump=i686-w64-mingw32-objdump

# System DLLs shipped with every Windows from XP on. Add to this list only such a DLL.
allowed_dlls="kernel32.dll user32.dll gdi32.dll advapi32.dll comctl32.dll comdlg32.dll shell32.dll
shlwapi.dll ole32.dll oleaut32.dll oleacc.dll version.dll winspool.drv msvcrt.dll uxtheme.dll msimg32.dll
imm32.dll"

failures=0
fail() { echo "check-binary: $1" >&2; failures=$((failures + 1)); }

# Unsigned little-endian 32-bit number at a byte offset of a file.
u32_at() { od -An -tu4 -j "$2" -N 4 "$1" | tr -d ' '; }

check_exe() {
    local exe="$1" name failures_before=$failures
    name="$(basename "$exe")"

    local pe_offset signature
    pe_offset="$(u32_at "$exe" 60)"
    signature="$(od -An -c -j "$pe_offset" -N 4 "$exe" | tr -d ' ')"
    if [ "$signature" != 'PE\0\0' ]; then fail "$name: no PE header"; return; fi
    local stamp
    stamp="$(u32_at "$exe" $((pe_offset + 8)))"
    [ "$stamp" = 0 ] || fail "$name: the PE header holds a link time ($stamp)"

    local headers
    headers="$("$objdump" -p "$exe")"
    if grep -qE 'Time: [0-9a-f]*[1-9a-f]' <<<"$headers"; then
        fail "$name: the resource directory holds a time"
    fi
    local debug_entry
    debug_entry="$(grep -m1 'Debug Directory' <<<"$headers" || true)"
    if [[ "$debug_entry" != *"00000000 00000000 Debug Directory"* ]]; then
        fail "$name: has a debug directory (it would hold a time and a path)"
    fi

    local imports dll seen_kernel=no
    imports="$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z')"
    for dll in $imports; do
        if [ "$dll" = kernel32.dll ]; then seen_kernel=yes; fi
        if ! grep -qxF "$dll" <(tr ' ' '\n' <<<"$allowed_dlls"); then
            fail "$name: imports $dll, which not every Windows has"
        fi
    done
    # Every Win32 program imports kernel32; without it the import table was not read at all.
    [ "$seen_kernel" = yes ] || fail "$name: no import of kernel32.dll found; the import table was not read"

    local texts path
    texts="$( { i686-w64-mingw32-strings -a "$exe"; i686-w64-mingw32-strings -a -el "$exe"; } )"
    for path in "$source_dir" "$build"; do
        if grep -qF "$path" <<<"$texts"; then fail "$name: holds the build path $path"; fi
    done
    # __DATE__ and __TIME__ style texts of today.
    if grep -qF "$(LC_ALL=C date -u '+%b %e %Y')" <<<"$texts"; then fail "$name: holds today's date"; fi
    [ "$failures" -eq "$failures_before" ] || return 0
    echo "check-binary: $name imports only system DLLs ($(echo $imports)), holds no build time or path"
}

exes=("$build/app/tolva.exe")
[ -f "${exes[0]}" ] || { echo "check-binary: no $build/app/tolva.exe" >&2; exit 1; }
while IFS= read -r cli; do exes+=("$cli"); done < <(find "$build" -name tolva-cli.exe -not -path '*/CMakeFiles/*')
for exe in "${exes[@]}"; do check_exe "$exe"; done
[ "$failures" -eq 0 ] || { echo "check-binary: $failures problem(s)" >&2; exit 1; }
