#include "app/MainCoolBar.h"
#include "res/resource.h"

namespace {

constexpr DWORD kBandBarStyle = 0x5600A034;  // child, visible, clipping, transparent, no resizing
constexpr UINT kBarId = 0xE800;

}  // namespace

bool CMyCoolBar::AddBarBand(CToolBar& bar, int width, bool newRow) {
    bar.SetWindowLongStyle(TBSTYLE_TRANSPARENT);
    RECT first = bar.GetItemRect(0);
    SIZE layout = bar.CalcDynamicLayout(-1, kLayoutHorz | kLayoutHorzDock);
    return AddBand(bar.m_hWnd, {layout.cx, first.bottom - first.top}, width, nullptr, -1, newRow);
}

bool CMyCoolBar::BuildBands() {
    if (!m_wndMenuBar.Create(m_hWnd, kBandBarStyle | TBSTYLE_LIST, kBarAlignTop, kBarId)) return false;
    m_wndMenuBar.LoadBarMenu(IDR_MAINFRAME);
    if (!AddBarBand(m_wndMenuBar, 2047, false)) return false;

    if (!m_wndToolBar.Create(m_hWnd, kBandBarStyle, kBarAlignTop, kBarId)) return false;
    m_wndToolBar.LoadToolBar(IDR_MAINFRAME);
    return AddBarBand(m_wndToolBar, 32767, true);
}
