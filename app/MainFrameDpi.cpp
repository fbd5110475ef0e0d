// The main frame on a screen of another DPI: the system suggests a rectangle, the frame takes it
// and has its bars, their pictures and its child windows measured again.
#include "app/MainFrame.h"
#include "chrome/MenuFont.h"
#include "framework/Dpi.h"
#include "res/resource.h"

namespace {

BOOL CALLBACK TellChild(HWND child, LPARAM) {
    SendMessageA(child, kMsgDpiChangedAfterParent, 0, 0);
    return TRUE;
}

}  // namespace

HBITMAP CMainFrame::LoadCoolBarBitmap() const {
    UniqueBitmap loaded(static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_COOLBAR),
                                                        IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT)));
    const int percent = PictureScaleForDpi(WindowDpi(m_hWnd));
    if (!loaded || percent == 100) return loaded.Release();
    HBITMAP scaled = ScaleBitmapNearest(loaded.Get(), percent);
    return scaled ? scaled : loaded.Release();
}

void CMainFrame::OnDpiChanged(UINT dpi, const RECT& suggested) {
    RememberWindowDpi(m_hWnd, dpi);
    SetWindowPos(m_hWnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);

    // The menu bar's and the status bar's texts in the system's fonts at the new DPI.
    LOGFONTA lf{};
    if (GetMenuBar().m_hWnd && ReadMenuLogFont(lf)) {
        ScaleLogFont(lf, dpi);
        UniqueFont font(CreateFontIndirectA(&lf));
        if (font) {  // the bar keeps the font it has when no new one can be made
            GetMenuBar().SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
            m_menuBarFont = std::move(font);
        }
    }
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = 340;  // without the newer padded-border field, which older systems refuse
    if (GetStatusBar().m_hWnd && SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
        ScaleLogFont(metrics.lfStatusFont, dpi);
        UniqueFont font(CreateFontIndirectA(&metrics.lfStatusFont));
        if (font) {  // the bar keeps the font it has when no new one can be made
            GetStatusBar().SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
            m_statusFont = std::move(font);
        }
    }

    if (GetToolBar().m_hWnd) {
        GetToolBar().LoadToolBar(IDR_MAINFRAME);
        if (m_nComCtlVersion >= 471) GetToolBar().SetDropDownMenu(0xE101, IDR_RECENT_FILES, true);
    }
    if (m_wndCoolBar.m_hWnd) {
        m_wndCoolBar.RemeasureBands();
        UniqueBitmap background(LoadCoolBarBitmap());
        m_wndCoolBar.SetBandBitmap(background.Get());
        m_bmCoolBar = std::move(background);
        m_wndCoolBar.RepaintAll(true);
    }
    if (m_menuManager.IsHooked()) m_menuManager.ReloadImages();

    EnumChildWindows(m_hWnd, &TellChild, 0);
    RecalcLayout();
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
