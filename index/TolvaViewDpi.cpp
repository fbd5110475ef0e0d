// The view at the DPI of its screen: status images drawn for it, the grid's font and rows
// measured again when the window moves to a screen of another DPI.
#include "index/TolvaView.h"
#include "framework/Dpi.h"
#include "index/StatusPictures.h"

namespace {
constexpr int kSizingHitRange = 3;  // pixels at 96 DPI
}

void CTolvaView::MakeStatusImages() {
    if (!m_nDpi) m_nDpi = WindowDpi(m_hWnd);
    UniqueImageList images(CreateStatusImageList(m_nDpi));
    m_grid.SetImageList(images.Get());
    m_imageList = std::move(images);
    m_grid.SetSizingHitRange(ScaleForDpi(kSizingHitRange, m_nDpi));
}

void CTolvaView::OnDpiChanged() {
    const UINT dpi = WindowDpi(m_hWnd);
    if (dpi == m_nDpi) return;  // told twice (by the platform and by the frame)
    FirstMeasure& first = m_firstMeasure;
    if (!first.dpi) {
        first.dpi = m_nDpi ? m_nDpi : kBaseDpi;
        first.margins = m_gridMargins;
        HFONT current = m_grid.m_hWnd ? reinterpret_cast<HFONT>(m_grid.SendMessage(WM_GETFONT)) : nullptr;
        first.hasFont = current && GetObjectA(current, sizeof first.font, &first.font) == sizeof first.font;
    }
    m_nDpi = dpi;
    auto scaled = [&](LONG v) { return static_cast<LONG>(MulDiv(v, static_cast<int>(dpi), static_cast<int>(first.dpi))); };
    m_gridMargins = {scaled(first.margins.left), scaled(first.margins.top), scaled(first.margins.right),
                     scaled(first.margins.bottom)};

    if (m_grid.m_hWnd) {
        if (first.hasFont) {
            LOGFONTA lf = first.font;
            lf.lfHeight = scaled(lf.lfHeight);
            lf.lfWidth = scaled(lf.lfWidth);
            UniqueFont font(CreateFontIndirectA(&lf));
            if (font) {
                m_grid.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), FALSE);
                m_dpiFont = std::move(font);
            }
        }
        // A fill keeps the header row; it takes the new font's height like the rows made anew.
        if (m_grid.GetRowCount() > 0) m_grid.SetRowHeight(0, m_grid.GetDefaultRowHeight());
        MakeStatusImages();
        if (m_grid.GetRowCount() > 1) Refill();
    }
    LayoutGrid();
}
