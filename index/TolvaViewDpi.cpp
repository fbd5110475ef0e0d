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
    const UINT old = m_nDpi ? m_nDpi : kBaseDpi;
    const UINT dpi = WindowDpi(m_hWnd);
    if (dpi == old && m_nDpi) return;  // told twice (by the platform and by the frame)
    m_nDpi = dpi;
    auto rescale = [&](LONG& v) { v = MulDiv(v, static_cast<int>(dpi), static_cast<int>(old)); };
    rescale(m_gridMargins.left);
    rescale(m_gridMargins.top);
    rescale(m_gridMargins.right);
    rescale(m_gridMargins.bottom);

    if (m_grid.m_hWnd) {
        LOGFONTA lf{};
        HFONT current = reinterpret_cast<HFONT>(m_grid.SendMessage(WM_GETFONT));
        if (current && GetObjectA(current, sizeof lf, &lf) == sizeof lf) {
            rescale(lf.lfHeight);
            rescale(lf.lfWidth);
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
