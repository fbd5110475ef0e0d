/*
 * The main frame window. LoadFrame creates it from the template's resources. WM_CREATE then
 * creates the view and the status bar, and InitialUpdateFrame lays them out and shows the frame. A
 * command is offered to the focused child, then the view, then the frame's own table, then the
 * application, and UpdateCommand sets each popup item's state the same way. Closing first asks the
 * document. The main frame's WM_DESTROY ends the message loop, and PostNcDestroy deletes the view,
 * tells the template and deletes the frame.
 */
#include "framework/Frame.h"
#include "framework/App.h"
#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/Resources.h"
#include "framework/View.h"
#include <shellapi.h>

namespace {

const UINT kViewId = 0xE900;
const UINT kStatusBarId = 0xE801;
const UINT kIdleMessageId = 0xE001;  // "Ready"
const UINT_PTR kTransientMessageTimer = 0xE001;
const UINT kTransientMessageMs = 4000;

}  // namespace

bool CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = RegisterWindowClass("TolvaFrame", CS_DBLCLKS,
                                           LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_nResourceId)),
                                           LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    return true;
}

bool CFrameWnd::LoadFrame(CSingleDocTemplate& tmpl, CDocument& doc) {
    // These must be set before CreateWindowExA, because OnCreate runs inside that call and reads
    // both.
    m_pTemplate = &tmpl;
    m_pDocument = &doc;
    // PreCreateWindow loads the icon by this id, so it has to be set before that call.
    m_nResourceId = tmpl.GetResourceId();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    m_hAccel = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(m_nResourceId));
    const std::string title = tmpl.GetDocString(CSingleDocTemplate::windowTitle);

    CREATESTRUCTA cs{};
    cs.style = WS_OVERLAPPEDWINDOW;
    cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
    cs.hMenu = LoadMenuA(instance, MAKEINTRESOURCEA(m_nResourceId));
    cs.lpszName = title.c_str();
    if (!PreCreateWindow(cs)) {
        // The menu is not yet attached to any window, so it has to be destroyed here.
        if (cs.hMenu) DestroyMenu(cs.hMenu);
        return false;
    }
    HWND hwnd;
    {
        // WM_CREATE is sent before CreateWindowExA returns; it has to reach this object's
        // OnMessage so that OnCreate runs.
        CreationScope scope(this);
        hwnd = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy, nullptr,
                               cs.hMenu, instance, nullptr);
    }
    if (!hwnd) {
        if (cs.hMenu) DestroyMenu(cs.hMenu);
        return false;
    }
    // Only the first frame becomes the main window, whose WM_DESTROY ends the message loop.
    if (CWinApp* app = CWinApp::Current(); app && !app->m_pMainWnd) app->m_pMainWnd = this;
    return true;
}

// Returning -1 makes CreateWindowExA fail. A status bar that cannot be created is tolerated,
// because every use of it first checks its m_hWnd.
int CFrameWnd::OnCreate(CREATESTRUCTA*) {
    m_pView = m_pTemplate->CreateView();
    if (!m_pView) return -1;
    m_pView->SetDocument(m_pDocument);
    m_pDocument->m_pView = m_pView;
    if (!m_pView->CreateView(m_hWnd, kViewId)) return -1;
    if (m_wndStatusBar.Create(m_hWnd, kStatusBarId)) {
        m_wndStatusBar.SetIndicators({0, 0xE701, 0xE702, 0xE703});
        m_wndStatusBar.SetMessageText(LoadResourceString(kIdleMessageId).c_str());
    }
    return 0;
}

void CFrameWnd::InitialUpdateFrame(bool firstTime) {
    // The view may resize the frame on its first show, so the layout is done again after it.
    RecalcLayout();
    if (firstTime && m_pView) {
        m_pView->FitParentOnFirstShow();
        RecalcLayout();
    }
    if (m_pView) m_pView->OnInitialUpdate();
    if (firstTime) {
        ShowFirstTime();
        UpdateWindow(m_hWnd);
    }
}

// The bars take their room from rc first, then the status bar takes its height from the bottom,
// and the view gets what is left. For example, an 800x600 client area with no bars and a 22-pixel
// status bar leaves the view 800x578. A hidden status bar counts as height 0, as OnViewStatusBar
// relies on.
void CFrameWnd::RecalcLayout() {
    if (!m_hWnd) return;
    RECT rc = GetClientRect();
    RepositionBars(m_controlBars.data(), m_controlBars.size(), rc);
    if (m_wndStatusBar.m_hWnd) {
        m_wndStatusBar.Reposition();
        rc.bottom -= m_wndStatusBar.Height();
    }
    if (m_pView && m_pView->m_hWnd)
        SetWindowPos(m_pView->m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CFrameWnd::PreTranslateMessage(MSG* msg) {
    // Only keyboard messages are tried against the accelerator table.
    return m_hAccel && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
           TranslateAcceleratorA(m_hWnd, m_hAccel, msg);
}

bool CFrameWnd::OnCmdMsg(UINT id, CCmdUI* pUI) {
    static const CommandEntry<CFrameWnd> kCommands[] = {
        {0xE801, &CFrameWnd::OnViewStatusBar, &CFrameWnd::OnUpdateViewStatusBar},
        {0xE141, &CFrameWnd::OnClose, nullptr},
    };
    // The window with the keyboard focus first (a control with its own commands), then the view
    // and its document, then the frame, then the application.
    CWnd* focus = CWnd::FromHandlePermanent(GetFocus());
    // The focused window is skipped when it is the frame or the view, which are asked in their own
    // turn, or when it belongs to another window.
    if (focus && focus != this && focus != m_pView && IsChild(m_hWnd, focus->m_hWnd) && focus->OnCmdMsg(id, pUI))
        return true;
    if (m_pView && m_pView->OnCmdMsg(id, pUI)) return true;
    if (DispatchCommand(*this, kCommands, id, pUI)) return true;
    CWinApp* app = CWinApp::Current();
    return app && app->OnCmdMsg(id, pUI);
}

void CFrameWnd::OnIdleUpdate() {
    // Runs from the idle loop, so the status bar, the control bars and the view are brought up to
    // date between messages.
    if (m_wndStatusBar.m_hWnd) m_wndStatusBar.UpdateIndicators();
    for (CControlBar* bar : m_controlBars) bar->OnUpdateCmdUI(*this);
    if (m_pView) m_pView->OnIdle();
}

HANDLE CFrameWnd::IdleWaitHandle() const {
    return m_pView ? m_pView->IdleWaitHandle() : nullptr;
}

void CFrameWnd::ShowTransientMessage(const char* text) {
    if (!m_wndStatusBar.m_hWnd) return;
    m_wndStatusBar.SetMessageText(text);
    // Each call restarts the timer, so the idle text returns 4 seconds after the latest message.
    SetTimer(m_hWnd, kTransientMessageTimer, kTransientMessageMs, nullptr);
}

void CFrameWnd::OnClose() {
    // An in-place edit still open ends (and reaches the document) before the document is asked.
    HWND focus = GetFocus();
    if (focus && IsChild(m_hWnd, focus)) ::SetFocus(m_hWnd);
    // SaveModified answers false on Cancel or on a failed save, and then the window stays open.
    if (m_pDocument && !m_pDocument->SaveModified()) return;
    ::DestroyWindow(m_hWnd);
}

void CFrameWnd::OnInitMenuPopup(HMENU menu) {
    CWinApp* app = CWinApp::Current();
    // The recent-file items are rebuilt first, so that the loop below also sets their states.
    if (app && app->GetRecentFileList()) app->GetRecentFileList()->UpdateMenu(menu);
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == static_cast<UINT>(-1)) continue;  // separator or submenu
        CCmdUI ui(id);
        UpdateCommand(ui);
        EnableMenuItem(menu, i, MF_BYPOSITION | (ui.m_bEnabled ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(menu, i, MF_BYPOSITION | (ui.m_nCheck ? MF_CHECKED : MF_UNCHECKED));
        // A command that supplies text replaces the item's caption.
        if (ui.m_bHasText) ModifyMenuA(menu, i, MF_BYPOSITION | MF_STRING, id, ui.m_strText.c_str());
    }
}

void CFrameWnd::OnMenuSelect(UINT id, UINT flags, HMENU menu) {
    if (flags == 0xFFFF && !menu) {  // the menu closed
        SetMessagePrompt(0);
        return;
    }
    if (!m_wndStatusBar.m_hWnd) return;
    // A resource prompt may hold more text after a newline; only the part before the first newline
    // is shown, so "Open a file\nOpen" shows "Open a file".
    std::string prompt = (flags & (MF_POPUP | MF_SEPARATOR)) ? std::string() : LoadResourceString(id);
    m_wndStatusBar.SetMessageText(prompt.substr(0, prompt.find('\n')).c_str());
}

void CFrameWnd::SetMessagePrompt(UINT id) {
    if (!m_wndStatusBar.m_hWnd) return;
    std::string prompt = LoadResourceString(id ? id : kIdleMessageId);
    m_wndStatusBar.SetMessageText(prompt.substr(0, prompt.find('\n')).c_str());
}

void CFrameWnd::OnDropFiles(HDROP drop) {
    char path[MAX_PATH * 2];
    // Only the first dropped file is opened. A length of 0, or one that fills the buffer, means no
    // usable path, and the drop is ignored.
    UINT n = DragQueryFileA(drop, 0, path, sizeof path);
    DragFinish(drop);
    if (n == 0 || n >= sizeof path) return;
    SetForegroundWindow(m_hWnd);
    if (CWinApp* app = CWinApp::Current()) app->OpenDocumentFile(path);
}

void CFrameWnd::OnViewStatusBar() {
    if (!m_wndStatusBar.m_hWnd) return;
    // A visible bar has a height above 0, so this toggles between shown and hidden.
    ShowWindow(m_wndStatusBar.m_hWnd, m_wndStatusBar.Height() > 0 ? SW_HIDE : SW_SHOW);
    RecalcLayout();
}

void CFrameWnd::OnUpdateViewStatusBar(CCmdUI& ui) {
    ui.Enable(m_wndStatusBar.m_hWnd != nullptr);
    ui.SetCheck(m_wndStatusBar.Height() > 0);
}

bool CFrameWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    static const MessageEntry<CFrameWnd> kMessages[] = {
        {WM_CREATE, [](CFrameWnd& w, WPARAM, LPARAM lp) -> LRESULT {
             // The default handling runs first; if it refuses creation, OnCreate is skipped.
             if (w.Default() == -1) return -1;
             return w.OnCreate(reinterpret_cast<CREATESTRUCTA*>(lp));
         }},
        {WM_SIZE, [](CFrameWnd& w, WPARAM, LPARAM) -> LRESULT { w.RecalcLayout(); return 0; }},
        {WM_CLOSE, [](CFrameWnd& w, WPARAM, LPARAM) -> LRESULT { w.OnClose(); return 0; }},
        {WM_TIMER, [](CFrameWnd& w, WPARAM wp, LPARAM) -> LRESULT {
             // Timers other than the transient-message timer go to the default handling.
             if (wp != kTransientMessageTimer) return w.Default();
             KillTimer(w.m_hWnd, kTransientMessageTimer);
             w.SetMessagePrompt(0);
             return 0;
         }},
        {WM_QUERYENDSESSION, [](CFrameWnd& w, WPARAM, LPARAM) -> LRESULT { return w.OnQueryEndSession(); }},
        {WM_ENDSESSION, [](CFrameWnd& w, WPARAM wp, LPARAM) -> LRESULT { w.OnEndSession(wp != 0); return 0; }},
        {WM_INITMENUPOPUP, [](CFrameWnd& w, WPARAM wp, LPARAM lp) -> LRESULT {
             // A nonzero high word of lParam marks the window's system menu.
             if (HIWORD(lp)) return w.Default();  // the system menu keeps its own states
             w.OnInitMenuPopup(reinterpret_cast<HMENU>(wp));
             return 0;
         }},
        {WM_MENUSELECT, [](CFrameWnd& w, WPARAM wp, LPARAM lp) -> LRESULT {
             w.OnMenuSelect(LOWORD(wp), HIWORD(wp), reinterpret_cast<HMENU>(lp));
             return 0;
         }},
        {WM_DROPFILES, [](CFrameWnd& w, WPARAM wp, LPARAM) -> LRESULT {
             w.OnDropFiles(reinterpret_cast<HDROP>(wp));
             return 0;
         }},
        {WM_SETFOCUS, [](CFrameWnd& w, WPARAM, LPARAM) -> LRESULT {
             // The frame passes the focus on to the view, so keyboard input reaches the view.
             if (w.m_pView && w.m_pView->m_hWnd) SetFocus(w.m_pView->m_hWnd);
             return 0;
         }},
        {WM_DESTROY, [](CFrameWnd& w, WPARAM, LPARAM) -> LRESULT {
             CWinApp* app = CWinApp::Current();
             // Only the main frame ends the program. Clearing m_pMainWnd first stops later code
             // from reaching a frame that is being destroyed.
             if (app && app->m_pMainWnd == &w) {
                 app->m_pMainWnd = nullptr;
                 PostQuitMessage(0);
             }
             return w.Default();
         }},
    };
    // The frame's own table is tried first; anything it does not handle goes to CWnd.
    return DispatchMessageTable(*this, kMessages, message, wParam, lParam, result) ||
           CWnd::OnMessage(message, wParam, lParam, result);
}

void CFrameWnd::PostNcDestroy() {
    // The view's window has already been destroyed with the frame. The template is told before
    // delete this, and nothing of the frame may be used after that line.
    CView* view = m_pView;
    m_pView = nullptr;
    delete view;  // its window went with ours
    if (m_pTemplate) m_pTemplate->OnFrameDestroyed();
    delete this;
}
