/*
 * Builds the main rebar's two bands, the menu bar first and the toolbar on a new row below it, and
 * can later reset their minimum sizes. Each bar is created as a child of the rebar, filled from
 * the IDR_MAINFRAME resource, made transparent and added as a band. A band's minimum is the bar's
 * docked horizontal width by the height of its first button.
 */
#include "app/MainCoolBar.h"
#include "res/resource.h"

namespace {

constexpr DWORD kBandBarStyle = 0x5600A034;  // child, visible, clipping, transparent, no resizing
constexpr UINT kBarId = 0xE800;
constexpr UINT kBandInfoSize = 80;  // the 4.71 layout of the band record, which every rebar reads

}  // namespace

SIZE CMyCoolBar::BandMinimum(CToolBar& bar) {
    RECT first = bar.GetItemRect(0);
    SIZE layout = bar.CalcDynamicLayout(-1, kLayoutHorz | kLayoutHorzDock);
    return {layout.cx, first.bottom - first.top};
}

bool CMyCoolBar::AddBarBand(CToolBar& bar, int width, bool newRow) {
    bar.SetWindowLongStyle(TBSTYLE_TRANSPARENT);
    return AddBand(bar.m_hWnd, BandMinimum(bar), width, nullptr, -1, newRow);
}

void CMyCoolBar::RemeasureBands() {
    CToolBar* bars[] = {&m_wndMenuBar, &m_wndToolBar};
    // Band i is taken to hold bars[i], the order BuildBands adds them in; the bound of two keeps
    // the index inside bars.
    for (int i = 0; i < GetBandCount() && i < 2; ++i) {
        const SIZE minimum = BandMinimum(*bars[i]);
        REBARBANDINFOA band{};
        band.cbSize = kBandInfoSize;
        band.fMask = RBBIM_CHILDSIZE;
        band.cxMinChild = minimum.cx;
        band.cyMinChild = minimum.cy;
        SendMessage(RB_SETBANDINFOA, i, reinterpret_cast<LPARAM>(&band));
    }
}

bool CMyCoolBar::BuildBands() {
    if (!m_wndMenuBar.Create(m_hWnd, kBandBarStyle | TBSTYLE_LIST, kBarAlignTop, kBarId)) return false;
    m_wndMenuBar.LoadBarMenu(IDR_MAINFRAME);
    if (!AddBarBand(m_wndMenuBar, 2047, false)) return false;

    if (!m_wndToolBar.Create(m_hWnd, kBandBarStyle, kBarAlignTop, kBarId)) return false;
    m_wndToolBar.LoadToolBar(IDR_MAINFRAME);
    return AddBarBand(m_wndToolBar, 32767, true);
}
