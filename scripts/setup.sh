#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, if it is missing.
set -euo pipefail

packages=(wine wine32:i386 wine64 g++-mingw-w64-i686 g++ xvfb xauth fonts-wine imagemagick cmake googletest xdotool
          cups printer-driver-cups-pdf libcups2:i386 poppler-utils clang libclang-rt-14-dev pandoc python3 ccache)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO dpkg --add-architecture i386
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" \
    || DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
