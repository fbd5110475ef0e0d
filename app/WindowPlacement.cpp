/*
 * Saves the main window's placement as one comma-separated profile string and restores it only
 * after checking each value. The text holds the restore-to-maximised flag, a show state that is
 * only normal or maximised, and the normal-position rectangle. Restoring rejects text that is
 * malformed, too small, outside 16-bit coordinates or not reachable on a present monitor's work
 * area.
 */
#include "app/WindowPlacement.h"
#include "framework/App.h"
#include <cstdio>
#include <string>

namespace {

const char kSection[] = "Settings";
const char kEntry[] = "WindowPlacement";
constexpr int kMinSize = 100;      // smaller than this is no usable window
constexpr int kMinVisible = 48;    // this much of the window must lie on a monitor

}  // namespace

void SaveWindowPlacement(CWinApp& app, HWND frame) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!GetWindowPlacement(frame, &wp)) return;
    const RECT& rc = wp.rcNormalPosition;
    // Any other show state, minimised included, is saved as normal, so a restore never starts
    // minimised.
    const int show = (wp.showCmd == SW_SHOWMAXIMIZED || IsZoomed(frame)) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    char text[96];
    snprintf(text, sizeof text, "%u,%d,%ld,%ld,%ld,%ld", static_cast<unsigned>(wp.flags & WPF_RESTORETOMAXIMIZED),
             show, rc.left, rc.top, rc.right, rc.bottom);
    app.WriteProfileString(kSection, kEntry, text);
}

bool RestoreWindowPlacement(const CWinApp& app, HWND frame) {
    const std::string text = app.GetProfileString(kSection, kEntry);
    unsigned flags = 0;
    int show = 0;
    long left = 0, top = 0, right = 0, bottom = 0;
    char rest = 0;
    // Everything read from the registry is checked: six numbers, nothing else, sane sizes.
    if (sscanf(text.c_str(), "%u,%d,%ld,%ld,%ld,%ld%c", &flags, &show, &left, &top, &right, &bottom, &rest) != 6)
        return false;
    if (show != SW_SHOWNORMAL && show != SW_SHOWMAXIMIZED) return false;
    if (right - left < kMinSize || bottom - top < kMinSize || right - left > 32767 || bottom - top > 32767) return false;
    if (left < -32768 || top < -32768 || right > 32767 || bottom > 32767) return false;

    RECT rc{left, top, right, bottom};
    HMONITOR monitor = MonitorFromRect(&rc, MONITOR_DEFAULTTONULL);
    if (!monitor) return false;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    RECT visible{};
    if (!GetMonitorInfoA(monitor, &info) || !IntersectRect(&visible, &rc, &info.rcWork) ||
        visible.right - visible.left < kMinVisible || visible.bottom - visible.top < kMinVisible ||
        top < info.rcWork.top || top >= info.rcWork.bottom - kMinVisible / 2)
        return false;  // the caption must be reachable

    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    // Only the restore-to-maximised bit is taken from the stored flags.
    wp.flags = flags & WPF_RESTORETOMAXIMIZED;
    wp.showCmd = static_cast<UINT>(show);
    wp.ptMinPosition = {-1, -1};
    wp.ptMaxPosition = {-1, -1};
    wp.rcNormalPosition = rc;
    return SetWindowPlacement(frame, &wp) != FALSE;
}
