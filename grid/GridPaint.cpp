// Drawing: the paint cycle through the off-screen buffer, the background, the fixed and normal
// cells with their images, text, edges, focus and selection, the grid lines, and the immediate
// repaint of single cells.
#include "grid/GridCtrl.h"
#include "grid/CellText.h"
#include "grid/OffscreenDC.h"
#include <algorithm>

namespace {

bool IsPrinting(HDC dc) { return CDCRef(dc).IsPrinting(); }

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
    UniqueBrush brush(CreateSolidBrush(color));
    // The fill is skipped when the brush could not be created.
    if (brush) FillRect(dc, &rect, brush.Get());
}

COLORREF Resolve(COLORREF cellColor, COLORREF gridColor) {
    // CLR_DEFAULT in a cell falls back to the grid-wide colour.
    return cellColor == CLR_DEFAULT ? gridColor : cellColor;
}

}  // namespace

void CGridCtrl::OnPaint() {
    CPaintDC dc(m_hWnd);
    if (!dc) return;
    // With m_bOffscreenPaint, drawing goes into a COffscreenDC built on the paint DC instead of
    // into the paint DC itself.
    if (m_bOffscreenPaint) {
        COffscreenDC buffer(dc);
        OnDraw(buffer);
    } else {
        OnDraw(dc);
    }
}

void CGridCtrl::SetDrawingEnabled(bool allow, bool resetScrollBars) {
    // Turning drawing back on invalidates the window, so changes made while it was off get
    // painted.
    if (allow && !m_bRedrawEnabled) Invalidate();
    m_bRedrawEnabled = allow;
    if (resetScrollBars) UpdateScrollRanges();
}

void CGridCtrl::EraseBackground(HDC dc) {
    UniqueBrush headerBrush(CreateSolidBrush(m_crHeaderBack));
    UniqueBrush cellBrush(CreateSolidBrush(m_crCellBack));
    UniqueBrush outerBrush(CreateSolidBrush(m_crGridBack));
    RECT clip;
    if (GetClipBox(dc, &clip) == ERROR) return;
    RECT visible;
    GetVisibleScrollRange(&visible);
    const int W = GetHeaderColumnsWidth();
    const int H = GetHeaderRowsHeight();

    // The fills are the row-header strip down to the visible bottom, the column-header strip, the
    // visible cells, and the grid colour right of and below the last items. The column-header
    // strip starts one pixel left of W.
    if (clip.left < W && clip.top < visible.bottom) {
        RECT r{clip.left, clip.top, W, visible.bottom};
        FillRect(dc, &r, headerBrush.Get());
    }
    if (clip.top < H && clip.right > W && clip.left < visible.right) {
        RECT r{W - 1, clip.top, visible.right, H};
        FillRect(dc, &r, headerBrush.Get());
    }
    RECT cells;
    if (IntersectRect(&cells, &visible, &clip)) {
        // The cell fill starts past the header strips, so it never covers them.
        RECT r{std::max<LONG>(W, cells.left), std::max<LONG>(H, cells.top), cells.right, cells.bottom};
        FillRect(dc, &r, cellBrush.Get());
    }
    if (visible.right < clip.right) {
        RECT r{visible.right, clip.top, clip.right, clip.bottom};
        FillRect(dc, &r, outerBrush.Get());
    }
    if (visible.bottom < clip.bottom && clip.left < visible.right) {
        RECT r{clip.left, visible.bottom, visible.right, clip.bottom};
        FillRect(dc, &r, outerBrush.Get());
    }
}

// The order is background, fixed corner, header strips, normal cells, then grid lines on top of
// the cells.
void CGridCtrl::OnDraw(HDC dc) {
    RECT clip;
    if (GetClipBox(dc, &clip) == ERROR) return;
    EraseBackground(dc);

    const int H = GetHeaderRowsHeight();
    const int W = GetHeaderColumnsWidth();
    RECT visible;
    const CCellSpan range = GetVisibleScrollRange(&visible);
    const int r0 = range.minRow, c0 = range.minCol, r1 = range.maxRow, c1 = range.maxCol;

    // Corner: every fixed cell of the fixed rows and columns, without clip tests.
    for (int row = 0, top = 0; row < m_nFixedRowCount; top += GetRowHeight(row), ++row) {
        for (int col = 0, left = 0; col < m_nFixedColumnCount; left += GetColumnWidth(col), ++col) {
            RECT rect{left, top, left + GetColumnWidth(col) - 1, top + GetRowHeight(row) - 1};
            PaintHeaderCell(dc, row, col, rect);
        }
    }

    // One pass over rows firstRow..lastRow from top and columns from left, with the clip tests;
    // skipped rows and cells still advance the position.
    auto pass = [&](int firstRow, int lastRow, int top, int firstCol, int lastCol, int left, bool header) {
        for (int row = firstRow; row <= lastRow; ++row) {
            const int height = GetRowHeight(row);
            const int rowTop = top;
            top += height;
            if (rowTop > clip.bottom) break;
            if (rowTop + height - 1 < clip.top) continue;
            int x = left;
            for (int col = firstCol; col <= lastCol; ++col) {
                const int width = GetColumnWidth(col);
                RECT rect{x, rowTop, x + width - 1, rowTop + height - 1};
                x += width;
                if (rect.left > clip.right) break;
                if (rect.right < clip.left) continue;
                if (header) PaintHeaderCell(dc, row, col, rect);
                else PaintCell(dc, row, col, rect);
            }
        }
    };
    // With no rows or columns nothing is passed. A fixed count of 0 gives an empty range (0 to
    // -1).
    if (m_nRowCount > 0 && m_nColumnCount > 0) {
        pass(r0, r1, H, 0, m_nFixedColumnCount - 1, 0, true);  // row headers
        pass(0, m_nFixedRowCount - 1, 0, c0, c1, W, true);     // column headers
        pass(r0, r1, H, c0, c1, W, false);                     // normal cells
    }

    // A zero-width pen draws one pixel. Each line sits at x - 1, the last inclusive pixel of its
    // column: with W 40 and a first width of 60, the line is at 99.
    UniquePen pen(CreatePen(PS_SOLID, 0, m_crGridLine));
    if (pen) {
        CSelectObject select(dc, pen.Get());
        if (m_nGridLineMode == GRIDLINES_VERT || m_nGridLineMode == GRIDLINES_BOTH) {
            for (int col = c0, x = W; col <= c1 && col < m_nColumnCount; ++col) {
                x += GetColumnWidth(col);
                MoveToEx(dc, x - 1, H, nullptr);
                LineTo(dc, x - 1, visible.bottom);
            }
        }
        if (m_nGridLineMode == GRIDLINES_HORZ || m_nGridLineMode == GRIDLINES_BOTH) {
            for (int row = r0, y = H; row <= r1 && row < m_nRowCount; ++row) {
                y += GetRowHeight(row);
                MoveToEx(dc, W, y - 1, nullptr);
                LineTo(dc, visible.right, y - 1);
            }
        }
        SelectObject(dc, GetStockObject(NULL_PEN));
    }
}

// The part both kinds of cell share: margins, image and text, with the state restored after.
void CGridCtrl::DrawCellImage(HDC dc, const GRIDITEM& item, RECT& rect) {
    IMAGEINFO info{};
    // The image is drawn at the rect's top-left, and the rect's left moves past it by margin plus
    // width plus one pixel.
    if (m_pImageList && item.image >= 0 && ImageList_GetImageInfo(m_pImageList, item.image, &info)) {
        ImageList_Draw(m_pImageList, item.image, dc, rect.left, rect.top, ILD_NORMAL);
        rect.left += m_nCellMargin + (info.rcImage.right - info.rcImage.left) + 1;
    }
}

// The rect is taken by value, so the margins and the image shift change only this copy.
void CGridCtrl::DrawCellContent(HDC dc, const GRIDITEM& item, RECT rect) {
    SetBkMode(dc, TRANSPARENT);
    rect.left += m_nCellMargin;
    rect.right -= m_nCellMargin;
    DrawCellImage(dc, item, rect);
    DrawCellText(dc, item.text, rect, DrawnTextFormat(item.row, item.col, item.format));
}

void CGridCtrl::DrawCellText(HDC dc, const std::string& text, const RECT& rect, UINT format) {
    // On screen the glyphs go where the measuring put them; a printer has advances of its own.
    if (IsPrinting(dc)) {
        CFontAdvances printerFont;
        if (printerFont.Read(dc) && DrawSingleLineText(dc, text, rect, format, printerFont)) return;
    } else if (MeasuringDC()) {
        const CFontAdvances* font = m_Measurer.AdvancesOf(static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)));
        if (font && DrawSingleLineText(dc, text, rect, format, *font)) return;
    }
    RECT bounds = rect;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &bounds, format);
}

bool CGridCtrl::PaintHeaderCell(HDC dc, int row, int col, RECT rect) {
    if (!m_bRedrawEnabled) return false;
    GRIDITEM item;
    item.row = row;
    item.col = col;
    item.mask = GIF_TEXT | GIF_IMAGE | GIF_BKCLR | GIF_FGCLR | GIF_FORMAT;
    if (!GetItem(item)) return false;

    // When printing, the background fill and the sort mark are left out.
    const bool printing = IsPrinting(dc);
    if (!printing) FillSolid(dc, rect, Resolve(item.backColor, m_crHeaderBack));
    ::SetTextColor(dc, Resolve(item.textColor, m_crHeaderText));

    CSaveDC saved(dc);
    // A header in the focus cell's row or column passes inFocusLine to the font lookup. It gets a
    // sunken edge only when the focus cell is valid.
    const bool inFocusLine = row == m_FocusCell.row || col == m_FocusCell.col;
    SelectObject(dc, m_Fonts.GetFont(&GetItemFont(row, col), inFocusLine));

    if (IsValidPos(m_FocusCell) && inFocusLine) {
        // DrawEdge takes an exclusive rect, so the inclusive bounds grow by one.
        RECT edge{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
        DrawEdge(dc, &edge, BDR_SUNKENINNER, BF_RECT);
    } else {
        // The raised look draws the highlight along the top and left edges and the dark shadow
        // along the right and bottom.
        UniquePen light(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DHIGHLIGHT)));
        UniquePen dark(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW)));
        HGDIOBJ previous = SelectObject(dc, light.Get());
        MoveToEx(dc, rect.right, rect.top, nullptr);
        LineTo(dc, rect.left, rect.top);
        LineTo(dc, rect.left, rect.bottom);
        SelectObject(dc, dark.Get());
        MoveToEx(dc, rect.right, rect.top, nullptr);
        LineTo(dc, rect.right, rect.bottom);
        LineTo(dc, rect.left, rect.bottom);
        SelectObject(dc, previous);
    }
    // The content is inset one pixel inside the edge.
    InflateRect(&rect, -1, -1);
    DrawCellContent(dc, item, rect);
    // The sort mark goes only in the last fixed row.
    if (col == m_nSortMarkColumn && row == m_nFixedRowCount - 1 && !printing) DrawSortMark(dc, rect);
    return true;
}

bool CGridCtrl::PaintCell(HDC dc, int row, int col, RECT rect) {
    if (!m_bRedrawEnabled) return false;
    GRIDITEM item;
    item.row = row;
    item.col = col;
    item.mask = GIF_TEXT | GIF_IMAGE | GIF_STATE | GIF_BKCLR | GIF_FGCLR | GIF_FORMAT;
    if (!GetItem(item)) return false;

    const COLORREF back = Resolve(item.backColor, m_crCellBack);
    const COLORREF text = Resolve(item.textColor, m_crCellText);
    const bool printing = IsPrinting(dc);
    CSaveDC saved(dc);
    SetBkMode(dc, TRANSPARENT);

    const RECT full{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
    // Precedence is focus frame, then selection colour, then plain background. When printing, each
    // state draws as plain.
    if ((item.state & GIS_FOCUSED) && !printing) {
        // The focus frame wins over the selection colour.
        FillSolid(dc, full, back);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        // Rectangle's right and bottom are exclusive, so the frame stays inside the inclusive
        // bounds, and the text is inset one pixel inside it.
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
        ::SetTextColor(dc, text);
        InflateRect(&rect, -1, -1);
    } else if ((item.state & GIS_SELECTED) && !printing) {
        FillSolid(dc, full, GetSysColor(COLOR_HIGHLIGHT));
        ::SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        FillSolid(dc, full, back);
        ::SetTextColor(dc, text);
    }
    // The drop-highlight frame is drawn over whichever background was chosen.
    if ((item.state & GIS_DROPHILITED) && !printing) {
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    }
    SelectObject(dc, m_Fonts.GetFont(&GetItemFont(row, col)));
    DrawCellContent(dc, item, rect);
    return true;
}

bool CGridCtrl::RepaintCell(int row, int col, HDC dc) {
    RECT rect;
    // This paints at once on the given DC or on a client DC of its own. If no DC can be had, the
    // cell is invalidated and true is returned.
    if (!m_bRedrawEnabled || !IsCellShown(row, col) || !GetCellBounds(row, col, rect)) return false;
    std::unique_ptr<CClientDC> own;
    if (!dc) {
        own = std::make_unique<CClientDC>(m_hWnd);
        dc = own->GetSafeHdc();
        if (!dc) {
            RECT r{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
            ::InvalidateRect(m_hWnd, &r, TRUE);
            return true;
        }
    }
    // Header cells return before the grid lines, which only normal cells redraw here.
    if (IsHeaderCell(row, col)) return PaintHeaderCell(dc, row, col, rect);

    bool drawn = PaintCell(dc, row, col, rect);
    UniquePen pen(CreatePen(PS_SOLID, 1, m_crGridLine));
    if (pen) {
        CSelectObject select(dc, pen.Get());
        if (m_nGridLineMode == GRIDLINES_HORZ || m_nGridLineMode == GRIDLINES_BOTH) {
            // The lines lie on the cell's last inclusive row and column, the same pixels OnDraw
            // uses at y - 1 and x - 1.
            MoveToEx(dc, rect.left, rect.bottom, nullptr);
            LineTo(dc, rect.right + 1, rect.bottom);
        }
        if (m_nGridLineMode == GRIDLINES_VERT || m_nGridLineMode == GRIDLINES_BOTH) {
            MoveToEx(dc, rect.right, rect.top, nullptr);
            LineTo(dc, rect.right, rect.bottom + 1);
        }
    }
    return drawn;
}

bool CGridCtrl::RepaintRow(int row) {
    if (!m_hWnd) return false;
    CClientDC dc(m_hWnd);
    bool all = true;
    // One client DC serves the whole row. RepaintCell is called before && so every cell is painted
    // even after a failure; the result is true only if every cell painted.
    for (int col = 0; col < m_nColumnCount; ++col) all = RepaintCell(row, col, dc) && all;
    return all;
}

bool CGridCtrl::RepaintColumn(int col) {
    if (!m_hWnd) return false;
    CClientDC dc(m_hWnd);
    bool all = true;
    // Each cell of the column is painted on one shared DC, in the same way as for a row.
    for (int row = 0; row < m_nRowCount; ++row) all = RepaintCell(row, col, dc) && all;
    return all;
}
