# Sourced: starts a private Xvfb and prepares the Wine prefix inside the build folder.
# Defines wine_env_stop, to be called (or trapped) by the caller.
: "${build:?build folder not set}"
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

start_xvfb() {
    if [ -n "${TOLVA_USE_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then
        XVFB_PID=""
        return
    fi
    local n
    for n in $(seq 71 120); do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        sleep 0.5
        if kill -0 "$XVFB_PID" 2>/dev/null; then
            export DISPLAY=":$n"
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

wine_env_stop() {
    wineserver -k >/dev/null 2>&1 || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    [ -n "${CUPSD_PID:-}" ] && kill "$CUPSD_PID" 2>/dev/null || true
}

start_printer
start_xvfb
# The display must be set before the first Wine command of the session.
if [ ! -f "$WINEPREFIX/.tolva-ready" ]; then
    wine wineboot -i </dev/null >/dev/null 2>&1
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.tolva-ready"
fi
# Start the server and Wine's services now, so that they do not hold the pipes of later commands.
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1
