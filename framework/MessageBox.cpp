/*
 * Sends every message box to the test hook when one is set. Otherwise the box is shown owned by
 * the last active popup of the owner's top-level window, centred on it, with the application title
 * as its caption.
 */
#include "framework/MessageBox.h"
#include "framework/App.h"
#include "framework/CenterOnOwner.h"

namespace {
MessageBoxHook g_hook = nullptr;
}

void SetMessageBoxHook(MessageBoxHook hook) {
    g_hook = hook;
}

int ShowMessageBox(HWND owner, const char* text, UINT flags) {
    if (g_hook) return g_hook(text, flags);
    if (!owner) {
        CWinApp* app = CWinApp::Current();
        if (app && app->m_pMainWnd) owner = app->m_pMainWnd->m_hWnd;
    }
    // The box is owned by the last active popup so that it appears above an open dialog rather
    // than behind it.
    if (owner) owner = GetLastActivePopup(GetAncestor(owner, GA_ROOT));
    CCenterNextWindow centre(owner);
    // With no owner, MB_TASKMODAL keeps the user from reaching the thread's other windows while
    // the box is open.
    return MessageBoxA(owner, text, CWinApp::AppTitle(), owner ? flags : flags | MB_TASKMODAL);
}
