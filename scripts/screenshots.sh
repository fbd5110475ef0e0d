#!/usr/bin/env bash
# Refreshes the README's pictures in docs/: the main window on the demo game and the About box,
# taken by the run command's screenshot mode under a private Xvfb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
unset DISPLAY
TOLVA_SCREENSHOT_DIR="$root/docs" "$root/scripts/run.sh"
