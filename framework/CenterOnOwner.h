#pragma once
// Modal windows (dialogs, file dialogs, message boxes) open centred on the window they belong to.
#include <windows.h>

// Centres wnd on over, kept inside the work area of over's monitor.
void CenterWindowOn(HWND wnd, HWND over);

// While alive, the first top-level window activated on this thread is centred on owner.
class CCenterNextWindow {
public:
    explicit CCenterNextWindow(HWND owner);
    ~CCenterNextWindow();
    CCenterNextWindow(const CCenterNextWindow&) = delete;
    CCenterNextWindow& operator=(const CCenterNextWindow&) = delete;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp);
    HWND m_hOwner;
    HHOOK m_hHook = nullptr;
    CCenterNextWindow* m_pOuter;
    bool m_bDone = false;
};
