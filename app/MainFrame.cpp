#include "app/MainFrame.h"
#include "app/WindowPlacement.h"
#include "framework/App.h"
#include "framework/Document.h"
#include "index/StatusTexts.h"
#include "index/TolvaView.h"
#include "chrome/ComCtlVersion.h"
#include "framework/Dpi.h"
#include "res/resource.h"

namespace {

constexpr DWORD kRebarStyle = 0x56800700;  // child, visible, clipping, border, tooltips, variable height, band borders
constexpr UINT kRebarId = 0xE800;
constexpr DWORD kTitleStyles = 0x8000 | 0x4000;  // add the document's name / put it first

}  // namespace

CMainFrame::CMainFrame() : m_nComCtlVersion(GetComCtlVersion()) {}

bool CMainFrame::PreCreateWindow(CREATESTRUCTA& cs) {
    cs.style &= ~kTitleStyles;
    // The menu bar in the rebar shows the menu; the frame never has one of its own, so that its
    // first size already counts only the rebar.
    if (cs.hMenu) {
        DestroyMenu(cs.hMenu);
        cs.hMenu = nullptr;
    }
    // No class style, cursor or background: the view and the bars cover the whole client area.
    cs.lpszClass = RegisterWindowClass("TolvaMainFrame", 0,
                                       LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME)), nullptr,
                                       nullptr);
    return CFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(CREATESTRUCTA* cs) {
    // The base makes the view and the status bar; a frame without its view has nothing to show,
    // so its failure still ends the creation.
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (m_wndStatusBar.m_hWnd) m_wndStatusBar.SetIndicators({0, 0xE701, 0xE702, 0xE703, ID_INDICATOR_MODIFIED});

    m_wndCoolBar.Create(m_hWnd, kRebarStyle, kBarAlignTop, kRebarId);
    m_wndCoolBar.SetBandColours(GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE));
    m_wndCoolBar.SetBandBitmap(m_bmCoolBar.Get());
    m_wndCoolBar.RepaintAll(true);
    if (m_nComCtlVersion >= 471) GetToolBar().SetDropDownMenu(0xE101, IDR_RECENT_FILES, true);
    AddControlBar(&m_wndCoolBar);
    RecalcLayout();

    if (!m_bmCoolBar) m_bmCoolBar.Reset(LoadCoolBarBitmap());
    m_wndCoolBar.SetBandBitmap(m_bmCoolBar.Get());
    m_wndCoolBar.RepaintAll(true);

    m_menuManager.HookFrame(m_hWnd);
    m_menuManager.AddToolbarImages(IDR_MAINFRAME);
    return 0;
}

bool CMainFrame::PreTranslateMessage(MSG* msg) {
    if (GetMenuBar().m_hWnd && GetMenuBar().FilterFrameMessage(*msg)) return true;
    return CFrameWnd::PreTranslateMessage(msg);
}

void CMainFrame::OnIdleUpdate() {
    CFrameWnd::OnIdleUpdate();
    const bool modified = m_pDocument && m_pDocument->IsModified();
    if (m_wndStatusBar.m_hWnd) m_wndStatusBar.SetIndicator(ID_INDICATOR_MODIFIED, modified);
}

bool CMainFrame::MenuIsTracked() {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE));
}

void CMainFrame::ShowFirstTime() {
    // The grid has its window since the view's first fill, which comes just before this.
    if (auto* view = dynamic_cast<CTolvaView*>(m_pView)) {
        m_statusTip.Attach(view->m_grid, [view](int row) {
            return StatusTip(view->m_grid.GetItemImage(row, 0), !view->IsUnindexedRow(row));
        });
    }
    CWinApp* app = CWinApp::Current();
    if (!app || !RestoreWindowPlacement(*app, m_hWnd)) CFrameWnd::ShowFirstTime();
    m_bShown = true;
}

bool CMainFrame::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_CLOSE && MenuIsTracked()) {
        // The bars run popup menus in loops of their own; the frame (and the bars with it) must
        // not go away inside one. End the menu first and close when it has returned.
        SendMessage(WM_CANCELMODE);
        PostMessage(WM_CLOSE);
        result = 0;
        return true;
    }
    if (message == kMsgDpiChanged && lParam) {
        OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        result = 0;
        return true;
    }
    if (message == LiveHandleCountMessage() && message != 0) {
        result = LiveHandleCount::Get(wParam == 1 ? HandleKind::User : HandleKind::Gdi);
        return true;
    }
    if (message == WM_NCDESTROY) ForgetWindowDpi(m_hWnd);
    if (message == WM_DESTROY && m_bShown) {  // a frame that never showed has no place to keep
        if (CWinApp* app = CWinApp::Current()) SaveWindowPlacement(*app, m_hWnd);
    }
    return CFrameWnd::OnMessage(message, wParam, lParam, result);
}
