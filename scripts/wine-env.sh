# Sourced: starts a private Xvfb and prepares the Wine prefix inside the build folder.
# Defines wine_env_stop, to be called (or trapped) by the caller.
#
# TOLVA_TEST_LANES=N (default 1) prepares N lanes for tests that run side by side. A lane is a display
# and a Wine prefix (its own wineserver, desktop, clipboard, registry and temporary folder), so tests
# in different lanes cannot see each other's windows, input, clipboard or profile. Lane 0 is what this
# script exports (build/wineprefix on the first display); lane N > 0 gets a display of its own and
# build/wineprefix-N. Each lane is written to build/lanes/N.env, and build/lanes/lanes.json describes
# them to ctest as its resources; tests/run_in_lane.sh enters the lane ctest hands a test.
# TOLVA_WINE_PRINTER=0 leaves the printer alone (for making the prefix only).
: "${build:?build folder not set}"
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINE_ENV_LANES="${TOLVA_TEST_LANES:-1}"
WINE_ENV_XVFB_PIDS=()
WINE_ENV_PREFIXES=()

# Starts an Xvfb on a free display number and sets XVFB_DISPLAY to it.
start_xvfb() {
    local n pid
    for n in $(seq 71 140); do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        pid=$!
        sleep 0.5
        if kill -0 "$pid" 2>/dev/null; then
            WINE_ENV_XVFB_PIDS+=("$pid")
            XVFB_DISPLAY=":$n"
            return
        fi
    done
    echo "could not start Xvfb" >&2
    return 1
}

# A PDF printer for the printing tests: CUPS with CUPS-PDF as the default printer "PDF". A CUPS
# daemon already running is used as it is; one started here is stopped again by wine_env_stop.
start_printer() {
    CUPSD_PID=""
    command -v cupsd >/dev/null 2>&1 || return 0
    if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
        cupsd -f >/dev/null 2>&1 &
        CUPSD_PID=$!
        for _ in $(seq 1 50); do
            lpstat -r 2>/dev/null | grep -q 'is running' && break
            sleep 0.1
        done
    fi
    local ppd
    ppd=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF*.ppd 2>/dev/null | head -n 1)
    if [ -n "$ppd" ] && ! lpstat -p PDF >/dev/null 2>&1; then
        lpadmin -p PDF -v cups-pdf:/ -E -P "$ppd" >/dev/null 2>&1 || true
    fi
    lpoptions -d PDF >/dev/null 2>&1 || true
}

# Creates lane 0's prefix once: fonts, Wine drawing its own frames, no crash dialog.
create_prefix() {
    wine wineboot -i </dev/null >/dev/null 2>&1
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.tolva-ready"
}

# Another lane's prefix is lane 0's, hard-linked: creating one would take as long as lane 0's did.
# Wine replaces the registry files by renaming a new file over them, never writes the DLLs, and
# tests only add files; the registry files are copied anyway so that no lane can reach another's.
# A lane copy older than lane 0's prefix is made again.
copy_prefix() {
    local from="$1" to="$2" reg
    if [ -f "$to/.tolva-ready" ] && [ ! "$from/.tolva-ready" -nt "$to/.tolva-ready" ]; then return; fi
    rm -rf "$to"
    cp -al "$from" "$to"
    for reg in "$to"/*.reg; do
        rm -f "$reg"
        cp -p "$from/${reg##*/}" "$reg"
    done
    rm -f "$to/.tolva-ready"
    touch "$to/.tolva-ready"
}

# Starts the server and Wine's services now, so that they do not hold the pipes of later commands.
prime_prefix() {
    wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot </dev/null >/dev/null 2>&1
}

wine_env_stop() {
    local prefix pid
    for prefix in "${WINE_ENV_PREFIXES[@]}"; do
        WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
    done
    WINE_ENV_PREFIXES=()
    for pid in "${WINE_ENV_XVFB_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    WINE_ENV_XVFB_PIDS=()
    [ -n "${CUPSD_PID:-}" ] && kill "$CUPSD_PID" 2>/dev/null || true
    CUPSD_PID=""
}

[ "${TOLVA_WINE_PRINTER:-1}" = 0 ] || start_printer
if [ -n "${TOLVA_USE_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then
    :
else
    start_xvfb
    export DISPLAY="$XVFB_DISPLAY"
fi
# The display must be set before the first Wine command of the session.
[ -f "$WINEPREFIX/.tolva-ready" ] || create_prefix
WINE_ENV_PREFIXES+=("$WINEPREFIX")
prime_prefix

mkdir -p "$build/lanes"
rm -f "$build/lanes/"*.env
echo "export DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX" >"$build/lanes/0.env"
wine_env_lane_ids='{"id": "0", "slots": 1}'
wine_env_priming=()
for ((lane = 1; lane < WINE_ENV_LANES; lane++)); do
    start_xvfb
    copy_prefix "$WINEPREFIX" "$build/wineprefix-$lane"
    WINE_ENV_PREFIXES+=("$build/wineprefix-$lane")
    echo "export DISPLAY=$XVFB_DISPLAY WINEPREFIX=$build/wineprefix-$lane" >"$build/lanes/$lane.env"
    (source "$build/lanes/$lane.env" && prime_prefix) &
    wine_env_priming+=($!)
    wine_env_lane_ids+=", {\"id\": \"$lane\", \"slots\": 1}"
done
for wine_env_pid in "${wine_env_priming[@]}"; do wait "$wine_env_pid"; done
cat >"$build/lanes/lanes.json" <<EOF
{"version": {"major": 1, "minor": 0}, "local": [{"lane": [$wine_env_lane_ids]}]}
EOF
unset lane wine_env_pid wine_env_lane_ids wine_env_priming
