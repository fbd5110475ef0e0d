/*
 * Centres windows on their owner. Each CCenterNextWindow installs a CBT hook for its thread and
 * becomes the thread's current instance, remembering the one it replaced so that nested scopes
 * unwind in order. The hook centres the first qualifying window it sees activated, once, and
 * otherwise only passes events on.
 */
#include "framework/CenterOnOwner.h"

namespace {
thread_local CCenterNextWindow* t_current = nullptr;
}

void CenterWindowOn(HWND wnd, HWND over) {
    if (!wnd || !over || !IsWindow(over) || IsIconic(over)) return;
    RECT box, target;
    GetWindowRect(wnd, &box);
    GetWindowRect(over, &target);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(over, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int w = box.right - box.left, h = box.bottom - box.top;
    // Example: an owner spanning x 100 to 900 and a 400-wide window give x = (100 + 900 - 400) / 2
    // = 300. The clamps that follow pull it inside the work area, and the left and top clamps run
    // last, so they win when the window is larger than the area.
    int x = (target.left + target.right - w) / 2, y = (target.top + target.bottom - h) / 2;
    if (x + w > work.right) x = work.right - w;
    if (y + h > work.bottom) y = work.bottom - h;
    if (x < work.left) x = work.left;
    if (y < work.top) y = work.top;
    SetWindowPos(wnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CCenterNextWindow::CCenterNextWindow(HWND owner) : m_hOwner(owner), m_pOuter(t_current) {
    // With no owner, no hook is installed and the instance never becomes current.
    if (!owner) return;
    t_current = this;
    m_hHook = SetWindowsHookExA(WH_CBT, &CCenterNextWindow::Hook, nullptr, GetCurrentThreadId());
}

CCenterNextWindow::~CCenterNextWindow() {
    if (m_hHook) UnhookWindowsHookEx(m_hHook);
    // Only the current instance restores the outer one, so a scope that never became current
    // leaves t_current alone.
    if (t_current == this) t_current = m_pOuter;
}

LRESULT CALLBACK CCenterNextWindow::Hook(int code, WPARAM wp, LPARAM lp) {
    CCenterNextWindow* self = t_current;
    if (code == HCBT_ACTIVATE && self && !self->m_bDone) {
        HWND wnd = reinterpret_cast<HWND>(wp);
        // Skipping the owner and child windows keeps the owner's own activation from using up the
        // single centring.
        if (wnd != self->m_hOwner && !(GetWindowLongA(wnd, GWL_STYLE) & WS_CHILD)) {
            self->m_bDone = true;
            CenterWindowOn(wnd, self->m_hOwner);
        }
    }
    return CallNextHookEx(self ? self->m_hHook : nullptr, code, wp, lp);
}
