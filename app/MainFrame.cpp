#include "app/MainFrame.h"
#include "res/resource.h"

bool CMainFrame::PreCreateWindow(CREATESTRUCTA& cs) {
    // No class style, cursor or background: the view and the bars cover the whole client area.
    cs.lpszClass = RegisterWindowClass("TolvaMainFrame", 0,
                                       LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME)), nullptr,
                                       nullptr);
    return CFrameWnd::PreCreateWindow(cs);
}
