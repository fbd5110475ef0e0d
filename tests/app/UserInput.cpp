/*
 * Synthesizes keyboard and mouse input through SendInput and runs a script of steps from a timer
 * callback while pumping the application's messages. The steps and the index of the next one live
 * in file-level globals, so only one script can run at a time; RunScript sets them up, Tick
 * consumes them, and RunScript clears them when it returns.
 */
#include "tests/app/UserInput.h"

namespace user_input {

namespace {

std::vector<std::function<void()>> g_steps;
size_t g_next = 0;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (g_next < g_steps.size()) {
        // The index moves on before the step runs, so a step that opens a menu or dialog, whose
        // modal loop keeps delivering ticks, is not run again; the next tick runs the following
        // step.
        size_t step = g_next++;
        g_steps[step]();
    }
}

void SendKey(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    // These keys are flagged as extended so that they are not taken for their numeric keypad
    // twins.
    if (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_INSERT || vk == VK_DELETE)
        in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    SendInput(1, &in, sizeof in);
}

void SendMouse(POINT screen, DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    // Absolute mouse positions are scaled to 0..65535 across the primary screen; on a screen 1920
    // pixels wide, x = 959 becomes 959 * 65535 / 1919, about 32750.
    in.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
    SendInput(1, &in, sizeof in);
}

}  // namespace

void KeyDown(WORD vk) { SendKey(vk, false); }
void KeyUp(WORD vk) { SendKey(vk, true); }
void Press(WORD vk) {
    KeyDown(vk);
    KeyUp(vk);
}
void Chord(WORD modifier, WORD vk) {
    KeyDown(modifier);
    Press(vk);
    KeyUp(modifier);
}
void MoveMouse(POINT screen) { SendMouse(screen, 0); }
void Click(POINT screen) {
    SendMouse(screen, 0);
    SendMouse(screen, MOUSEEVENTF_LEFTDOWN);
    SendMouse(screen, MOUSEEVENTF_LEFTUP);
}
POINT Centre(const RECT& rc) { return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

bool RunScript(CWinApp& app, HWND timerWindow, const std::vector<std::function<void()>>& steps, int tickMs,
               DWORD timeoutMs) {
    g_steps = steps;
    g_next = 0;
    const UINT_PTR timer = SetTimer(timerWindow, 0x5C41, tickMs, &Tick);
    const DWORD start = GetTickCount();
    // One more tick after the last step lets its input arrive.
    DWORD finished = 0;
    // The unsigned subtraction keeps the timeout right even when the tick count wraps.
    while (GetTickCount() - start < timeoutMs) {
        if (g_next >= g_steps.size()) {
            if (!finished) finished = GetTickCount();
            if (GetTickCount() - finished > static_cast<DWORD>(tickMs)) break;
        }
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            continue;
        }
        // Messages go to the application's pre-translation first, as in its own loop, so
        // accelerators and dialog keys act as they do for a user.
        if (!app.PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    KillTimer(timerWindow, timer);
    // A timeout before the last step answers false; the steps are cleared either way.
    const bool allRan = g_next >= g_steps.size();
    g_steps.clear();
    return allRan;
}

HWND OpenPopupMenu() {
    // "#32768" is the system's window class for menus; a hidden menu window is treated as no menu.
    HWND popup = FindWindowA("#32768", nullptr);
    return popup && IsWindowVisible(popup) ? popup : nullptr;
}

}  // namespace user_input
