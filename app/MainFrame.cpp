#include "app/MainFrame.h"
#include "res/resource.h"

bool CMainFrame::PreCreateWindow(CREATESTRUCTA& cs) {
    static ATOM atom = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
        wc.lpszClassName = "TolvaMainFrame";
        return RegisterClassA(&wc);
    }();
    (void)atom;
    cs.lpszClass = "TolvaMainFrame";
    return CFrameWnd::PreCreateWindow(cs);
}
