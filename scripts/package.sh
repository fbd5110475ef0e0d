#!/usr/bin/env bash
# Builds the release for Windows players from the committed tree (HEAD) and writes
# dist/tolva-<version>-win32.zip. Uncommitted changes are not in it.
#
#   scripts/package.sh           build into build/release/ and write the zip
#   scripts/package.sh --verify  clone HEAD into two temporary folders, package in each (one after
#                                the other, in another time zone, without the compiler cache) and
#                                compare tolva.exe, tolva-cli.exe and the zip byte for byte
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

verify() {
    local commit
    commit="$(git rev-parse HEAD)"
    verify_temp="$(mktemp -d "${TMPDIR:-/tmp}/tolva-verify.XXXXXX")"
    trap 'rm -rf "$verify_temp"' EXIT
    local temp="$verify_temp"
    local first="$temp/a" second="$temp/second-clone-in-a-longer-folder"
    local clone
    for clone in "$first" "$second"; do
        git clone --quiet --no-checkout "$root" "$clone"
        git -C "$clone" checkout --quiet --detach "$commit"
    done
    echo "package: first build in $first"
    CCACHE_DISABLE=1 TZ=UTC "$first/scripts/package.sh" >"$temp/first.log" 2>&1 \
        || { cat "$temp/first.log" >&2; exit 1; }
    echo "package: second build in $second"
    CCACHE_DISABLE=1 TZ=UTC-12 "$second/scripts/package.sh" >"$temp/second.log" 2>&1 \
        || { cat "$temp/second.log" >&2; exit 1; }

    local zip name differ=0
    zip="$(cd "$first/dist" && ls tolva-*-win32.zip)"
    for name in "dist/$zip" build/release/stage/tolva.exe build/release/stage/tolva-cli.exe; do
        if [ ! -e "$first/$name" ] && [ ! -e "$second/$name" ]; then continue; fi
        if cmp -s "$first/$name" "$second/$name"; then
            echo "package: identical  $(basename "$name")  sha256 $(sha256sum <"$first/$name" | cut -d' ' -f1)"
        else
            echo "package: DIFFERENT  $(basename "$name")" >&2
            differ=1
        fi
    done
    if [ "$differ" -ne 0 ]; then
        trap - EXIT  # keep both builds to compare
        echo "package: the two builds of $commit differ; both are kept in $temp" >&2
        exit 1
    fi
    echo "package: two builds of $commit in two folders gave the same bytes"
}

# The licence notice of the Debian package that ships a library the static link takes in.
notice_of() {
    local library="$1" title="$2" path package
    path="$(i686-w64-mingw32-g++-posix -print-file-name="$library")"
    package="$(dpkg -S "$(readlink -f "$path")" | head -n1 | cut -d: -f1)"
    echo "$title"
    echo "The programs in this zip contain it, linked in statically. Its copyright and licence"
    echo "texts, as Debian's package $package ships them:"
    echo
    cat "/usr/share/doc/$package/copyright"
}

package() {
    "$root/scripts/setup.sh"
    if [ -n "$(git status --porcelain)" ]; then
        echo "package: uncommitted changes are not in the package; it is built from HEAD" >&2
    fi
    local work="$root/build/release"
    local src="$work/src" obj="$work/obj" stage="$work/stage"
    rm -rf "$work"
    mkdir -p "$src" "$stage/licenses" "$root/dist"
    git archive --format=tar HEAD | tar -x -C "$src"

    local version epoch
    version="$(head -n1 "$src/VERSION")"
    epoch="$(git log -1 --format=%ct HEAD)"
    export SOURCE_DATE_EPOCH="$epoch"

    cmake -S "$src" -B "$obj" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-i686.cmake" \
          -DCMAKE_BUILD_TYPE=Release -DTOLVA_STRIP=ON >/dev/null
    local targets=(tolva)
    local known_targets
    known_targets="$(cmake --build "$obj" --target help)"
    if grep -qw 'tolva_cli' <<<"$known_targets"; then targets+=(tolva_cli); fi
    cmake --build "$obj" -j "$(nproc)" --target "${targets[@]}"
    "$src/scripts/check-binary.sh" --source "$src" "$obj"

    cp "$obj/app/tolva.exe" "$stage/"
    if [[ " ${targets[*]} " == *" tolva_cli "* ]]; then
        find "$obj" -name tolva-cli.exe -not -path '*/CMakeFiles/*' -exec cp {} "$stage/" \;
    fi
    pandoc --standalone --self-contained --shift-heading-level-by=-1 \
           --metadata subtitle="For Tolva $version" --metadata lang=en \
           --resource-path="$src/docs" -o "$stage/guide.html" "$src/docs/guide.md"
    cp "$src/README.md" "$src/CHANGES.md" "$stage/"
    cp "$src/LICENSE" "$stage/LICENSE.txt"
    notice_of libwinpthread.a "The MinGW-w64 runtime and its threads library (winpthreads)" \
        >"$stage/licenses/mingw-w64-runtime.txt"
    notice_of libstdc++.a "The GCC runtime libraries (libgcc and libstdc++, under the GCC Runtime Library Exception)" \
        >"$stage/licenses/gcc-runtime.txt"

    local zip="$root/dist/tolva-$version-win32.zip"
    rm -f "$zip"
    python3 "$src/scripts/zip-release.py" "$zip" "tolva-$version" "$epoch" "$stage"
    echo "package: $zip"
    echo "package: sha256 $(sha256sum <"$zip" | cut -d' ' -f1)"
}

case "${1:-}" in
    "") package ;;
    --verify) verify ;;
    *) echo "usage: scripts/package.sh [--verify]" >&2; exit 2 ;;
esac
