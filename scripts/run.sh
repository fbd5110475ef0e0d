#!/usr/bin/env bash
# Sets up what is missing, builds, generates the demo game and starts tolva.exe on it.
# With a display the window opens; without one it runs under Xvfb, saves a screenshot and exits.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOLVA_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
TOLVA_BUILD_DIR="$build" "$root/scripts/build.sh"
[ -n "${DISPLAY:-}" ] && export TOLVA_USE_DISPLAY=1
source "$root/scripts/wine-env.sh"
trap wine_env_stop EXIT

game="$build/demo-game"
rm -rf "$game"
wine "$build/tools/tolva-gen.exe" demo "$(winepath -w "$game")" </dev/null
wine reg add 'HKLM\Software\Fish Technology Group\RollerCoaster Tycoon Setup' /v Path /t REG_SZ \
     /d "$(winepath -w "$game")" /f >/dev/null 2>&1

if [ -n "${TOLVA_USE_DISPLAY:-}" ]; then
    wine "$build/app/tolva.exe" </dev/null
else
    shot="$build/tolva-screenshot.png"
    wine "$build/app/tolva.exe" </dev/null &
    pid=$!
    for _ in $(seq 1 50); do
        sleep 0.2
        xdotool search --name '^Ridgeplan' >/dev/null 2>&1 && break
    done
    sleep 1
    import -display "$DISPLAY" -window root "$shot"
    echo "Screenshot: $shot"
    # With TOLVA_SCREENSHOT_DIR set, also the main window alone and its About box (the README's).
    if [ -n "${TOLVA_SCREENSHOT_DIR:-}" ]; then
        main=$(xdotool search --name '^Ridgeplan' | head -n 1)
        import -display "$DISPLAY" -window "$main" "$TOLVA_SCREENSHOT_DIR/main-window.png"
        xdotool key alt+h; sleep 0.5; xdotool key a
        for _ in $(seq 1 25); do
            sleep 0.2
            about=$(xdotool search --name '^About Tolva' 2>/dev/null | head -n 1) && [ -n "$about" ] && break
        done
        sleep 0.5
        [ -n "${about:-}" ] && import -display "$DISPLAY" -window "$about" "$TOLVA_SCREENSHOT_DIR/about-box.png"
        echo "Screenshots: $TOLVA_SCREENSHOT_DIR/main-window.png $TOLVA_SCREENSHOT_DIR/about-box.png"
    fi
    kill "$pid" 2>/dev/null || true
fi
