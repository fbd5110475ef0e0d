/*
 * Replaces the About box's legend pictures with the set drawn for the window's DPI. On
 * WM_INITDIALOG the dialog's default handling runs first, so the template's controls exist. Then
 * ShowLegendForDpi pairs the n-th bitmap static among the child windows, in z-order, with the n-th
 * entry of kLegendIds. The new bitmaps are owned by m_legend, and each bitmap a control held
 * before is deleted when it is replaced.
 */
#include "app/AboutDlg.h"
#include "framework/Dpi.h"
#include "index/StatusPictures.h"

namespace {

// The legend's picture controls, in the template's order, all named IDC_STATIC.
constexpr UINT kLegendIds[] = {IDB_LEGEND_OK, IDB_LEGEND_MISSING, IDB_LEGEND_DUPLICATE, IDB_LEGEND_INVALID};

}  // namespace

bool CAboutDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_INITDIALOG) {
        result = Default();
        ShowLegendForDpi();
        return true;
    }
    return CDialog::OnMessage(message, wParam, lParam, result);
}

void CAboutDlg::ShowLegendForDpi() {
    const int percent = PictureScaleForDpi(WindowDpi(m_hWnd));
    if (percent == 100) return;  // the template's own pictures are the 100 % set
    size_t next = 0;
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child && next < 4; child = GetWindow(child, GW_HWNDNEXT)) {
        char cls[16] = {};
        GetClassNameA(child, cls, sizeof cls);
        // Only bitmap statics count, so the dialog's text statics do not use up one of the four
        // slots.
        if (lstrcmpiA(cls, "Static") != 0 || (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP) continue;
        m_legend[next].Reset(static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr),
                                                             MAKEINTRESOURCEA(LegendBitmapFor(kLegendIds[next], percent)),
                                                             IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
        if (m_legend[next]) {
            HANDLE old = reinterpret_cast<HANDLE>(
                ::SendMessageA(child, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_legend[next].Get())));
            if (old && old != m_legend[next].Get()) DeleteObject(old);  // the one the control loaded itself
        }
        ++next;
    }
}
