// Printing: the print dialog and job, the page layout scaled to the paper's width, the fixed
// rows repeated under a header on every page, the body split over pages, and the footer.
#include "grid/GridCtrl.h"
#include "framework/App.h"
#include <commdlg.h>
#include <algorithm>
#include <ctime>

namespace {

const char kMeasureText[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";

// Frees the device-mode and device-name blocks the print dialog hands back.
class CPrintDialogResult {
public:
    // PRINTDLGA requires lStructSize before PrintDlgA reads the structure; every other field
    // starts zeroed, so only the fields the caller sets are in force.
    CPrintDialogResult() { m_pd.lStructSize = sizeof m_pd; }
    ~CPrintDialogResult() {
        if (m_pd.hDevMode) GlobalFree(m_pd.hDevMode);
        if (m_pd.hDevNames) GlobalFree(m_pd.hDevNames);
        // The returned device context is deleted here too, so the DC handed to PrintTo is valid
        // only while this object lives.
        if (m_pd.hDC) DeleteDC(m_pd.hDC);
    }
    CPrintDialogResult(const CPrintDialogResult&) = delete;
    CPrintDialogResult& operator=(const CPrintDialogResult&) = delete;
    PRINTDLGA& Get() { return m_pd; }

private:
    PRINTDLGA m_pd{};
};

// Returns a bold copy of the logical font, or an empty handle when the font is null or its LOGFONT
// cannot be read.
UniqueFont BoldCopy(HFONT font) {
    LOGFONTA lf{};
    if (!font || !GetObjectA(font, sizeof lf, &lf)) return UniqueFont();
    lf.lfWeight = FW_BOLD;
    return UniqueFont(CreateFontIndirectA(&lf));
}

void DrawLine(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

}  // namespace

void CGridCtrl::PrintGrid() {
    CPrintDialogResult dialog;
    PRINTDLGA& pd = dialog.Get();
    // The dialog is owned by the grid's top-level window, or by no window when the grid has none.
    pd.hwndOwner = m_hWnd ? GetAncestor(m_hWnd, GA_ROOT) : nullptr;
    // PD_RETURNDC makes the dialog create the printer DC in hDC; selection, page ranges and
    // print-to-file are hidden, and copies and collation stay in the device mode.
    pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE;
    // Cancelling the dialog, or a dialog that yields no DC, prints nothing.
    if (!PrintDlgA(&pd) || !pd.hDC) return;
    PrintTo(pd.hDC);
}

bool CGridCtrl::PrintTo(HDC dc) {
    if (!dc) return false;
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = CWinApp::AppTitle();
    CPrintInfo info;
    info.drawRect = RECT{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
    bool ok = StartDocA(dc, &doc) > 0;
    // Runs even when StartDocA failed, so the page range and font always exist; the page loop then
    // does not start and OnEndPrinting still releases the font before AbortDoc.
    OnBeginPrinting(dc, info);
    // Stops at the first page whose StartPage or EndPage fails, and the document is then aborted
    // instead of ended.
    for (int page = info.minPage; ok && page <= info.maxPage; ++page) {
        if (StartPage(dc) <= 0) {
            ok = false;
            break;
        }
        info.currentPage = page;
        OnPrint(dc, info);
        ok = EndPage(dc) > 0;
    }
    OnEndPrinting(dc, info);
    if (ok) ok = EndDoc(dc) > 0;
    else AbortDoc(dc);
    return ok;
}

void CGridCtrl::OnBeginPrinting(HDC dc, CPrintInfo& info) {
    if (!dc) return;
    m_PrintFont.Reset(CreateFontA(-9, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_STRING_PRECIS,
                                  CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                  "Times New Roman"));
    CSelectObject select(dc, m_PrintFont.Get());
    SIZE extent{};
    // The average character width is the extent of the first 52 characters divided by 52; both
    // sizes are floored at 1 so the margins derived from them are never zero.
    GetTextExtentPoint32A(dc, kMeasureText, 52, &extent);
    m_PrintCharSize = SIZE{std::max<LONG>(extent.cx / 52, 1), std::max<LONG>(extent.cy, 1)};
    const int cw = m_PrintCharSize.cx, ch = m_PrintCharSize.cy;

    m_PrintPaperExtent = SIZE{std::max(GetDeviceCaps(dc, HORZRES), 1), std::max(GetDeviceCaps(dc, VERTRES), 1)};
    // The logical page is the grid's full width plus four character widths of margin on each side,
    // matching the -4 * cw window origin in OnPrint.
    const int width = GetTotalWidth() + 8 * cw;
    // The height keeps the paper's aspect ratio: a width of 1056 on paper of 4800 by 6400 pixels
    // gives MulDiv(1056, 6400, 4800) = 1408.
    m_PrintPageExtent = SIZE{width, MulDiv(width, m_PrintPaperExtent.cy, m_PrintPaperExtent.cx)};
    // The body gets what is left after the heading rows and six character heights, of which the
    // title band, the gap under it and the footer band take five.
    m_nPrintPageHeight = m_PrintPageExtent.cy - 6 * ch - GetHeaderRowsHeight();

    // A grid without non-fixed rows still prints one page: header, headings and footer.
    int pages = 1;
    long long total = 0;
    for (int r = m_nFixedRowCount; r < m_nRowCount; ++r) {
        total += GetRowHeight(r);
        // A row that pushes the running height past the page starts the next page, except the
        // first body row, which always lands on page one. With a body height of 100 and rows of
        // 40, 40, 40, the third row makes 120 and opens page two with a total of 40.
        if (total > m_nPrintPageHeight && r > m_nFixedRowCount) {
            ++pages;
            total = GetRowHeight(r);
        }
    }
    info.minPage = 1;
    info.maxPage = pages;
    info.currentPage = 1;
}

// Replays the page-counting rule of OnBeginPrinting and returns the row at which the count first
// reaches the page; page one gives m_nFixedRowCount, and a page past the last gives m_nRowCount,
// so the body loop draws nothing.
int CGridCtrl::FirstRowOfPage(int page) const {
    int current = 1;
    long long total = 0;
    for (int r = m_nFixedRowCount; r < m_nRowCount; ++r) {
        total += GetRowHeight(r);
        if (total > m_nPrintPageHeight && r > m_nFixedRowCount) {
            ++current;
            total = GetRowHeight(r);
        }
        if (current == page) return r;
    }
    return m_nRowCount;
}

// Each cell draws its own bottom and right edges. Only column 0 draws a left edge, and only row 0,
// or the first body row on a page, draws from its top; other lines start one pixel up or left to
// join the neighbour's edge.
void CGridCtrl::PrintCellLines(HDC dc, int row, int col, const RECT& rect, bool firstRowOnPage, bool header) {
    if (m_nGridLineMode == GRIDLINES_HORZ || m_nGridLineMode == GRIDLINES_BOTH) {
        DrawLine(dc, col == 0 ? rect.left : rect.left - 1, rect.bottom, rect.right, rect.bottom);
        if (row == 0) DrawLine(dc, col == 0 ? rect.left : rect.left - 1, rect.top, rect.right, rect.top);
    }
    if (m_nGridLineMode == GRIDLINES_VERT || m_nGridLineMode == GRIDLINES_BOTH) {
        const bool fromTop = header ? row == 0 : firstRowOnPage;
        const int top = fromTop ? rect.top : rect.top - 1;
        DrawLine(dc, rect.right, top, rect.right, rect.bottom);
        if (col == 0) DrawLine(dc, rect.left, top, rect.left, rect.bottom);
    }
}

void CGridCtrl::OnPrint(HDC dc, CPrintInfo& info) {
    if (!dc) return;
    // CSaveDC restores the mapping mode, origin and selected font when OnPrint returns.
    CSaveDC saved(dc);
    SelectObject(dc, m_PrintFont.Get());
    const int cw = m_PrintCharSize.cx, ch = m_PrintCharSize.cy;
    const int bandWidth = m_PrintPageExtent.cx - 8 * cw;

    // The window extent is the logical page and the viewport is the paper, so the grid plus its
    // margins fills the paper's width and keeps its aspect vertically.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, m_PrintPageExtent.cx, m_PrintPageExtent.cy, nullptr);
    SetViewportExtEx(dc, m_PrintPaperExtent.cx, m_PrintPaperExtent.cy, nullptr);
    SetWindowOrgEx(dc, -4 * cw, 0, nullptr);

    info.drawRect = RECT{0, 0, bandWidth, 2 * ch};
    PrintPageTop(dc, info);
    // Negative offsets move the origin down: first past the two-line title band, then one more
    // line of gap.
    OffsetWindowOrgEx(dc, 0, -2 * ch, nullptr);
    OffsetWindowOrgEx(dc, 0, -ch, nullptr);

    info.drawRect.bottom = GetHeaderRowsHeight();
    PrintHeadingRows(dc, info);
    OffsetWindowOrgEx(dc, 0, -GetHeaderRowsHeight(), nullptr);

    // The body takes rows while their running height stays within the page, the same rule that
    // counted the pages, so no row is printed twice.
    int top = 0;
    long long total = 0;
    const int first = FirstRowOfPage(info.currentPage);
    for (int row = first; row < m_nRowCount; ++row) {
        const int height = GetRowHeight(row);
        total += height;
        if (total > m_nPrintPageHeight && row > first) break;
        // Cell rectangles are inclusive: a row of height 20 at top 0 spans 0 to 19, and the next
        // row starts at 20.
        const int bottom = top + height - 1;
        int left = 0;
        for (int col = 0; col < m_nColumnCount; ++col) {
            const RECT rect{left, top, left + GetColumnWidth(col) - 1, bottom};
            PaintCell(dc, row, col, rect);
            PrintCellLines(dc, row, col, rect, row == first, false);
            left = rect.right + 1;
        }
        top = bottom + 1;
    }

    info.drawRect = RECT{0, 0, bandWidth, 2 * ch};
    // A window origin of 2 * ch - page height puts logical y = 0 two character heights above the
    // page bottom, so the footer fills the last two lines.
    SetWindowOrgEx(dc, -4 * cw, 2 * ch - m_PrintPageExtent.cy, nullptr);
    PrintPageBottom(dc, info);
    SetWindowOrgEx(dc, 0, 0, nullptr);
}

void CGridCtrl::OnEndPrinting(HDC dc, CPrintInfo& info) {
    (void)dc;
    (void)info;
    // Pairs with OnBeginPrinting; PrintTo calls it whether or not the pages succeeded.
    m_PrintFont.Reset();
}

void CGridCtrl::PrintHeadingRows(HDC dc, CPrintInfo& info) {
    (void)info;
    CSelectObject select(dc, m_PrintFont.Get());
    int top = 0;
    for (int row = 0; row < m_nFixedRowCount; ++row) {
        const int bottom = top + GetRowHeight(row) - 1;
        int left = 0;
        for (int col = 0; col < m_nColumnCount; ++col) {
            const RECT rect{left, top, left + GetColumnWidth(col) - 1, bottom};
            PaintHeaderCell(dc, row, col, rect);
            PrintCellLines(dc, row, col, rect, false, true);
            left = rect.right + 1;
        }
        top = bottom + 1;
    }
}

void CGridCtrl::PrintPageTop(HDC dc, CPrintInfo& info) {
    RECT r = info.drawRect;
    {
        UniqueFont bold = BoldCopy(m_PrintFont.Get());
        CSelectObject select(dc, bold.Get());
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, CWinApp::AppTitle(), -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        std::string title;
        // Uses the text of the nearest ancestor window with a non-empty caption, read up to 511
        // characters; with none, the centred title is empty.
        for (HWND w = m_hWnd ? ::GetParent(m_hWnd) : nullptr; w && title.empty(); w = ::GetParent(w)) {
            char text[512] = {};
            GetWindowTextA(w, text, sizeof text);
            title = text;
        }
        // The application title is right-aligned and the window title centred in the same band, so
        // a long title can overlap it.
        DrawTextA(dc, title.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SetBkMode(dc, oldMode);
    }
    // The bold font's scope has ended, so the rule under the band is drawn with the print font and
    // a black pen.
    CSelectObject pen(dc, GetStockObject(BLACK_PEN));
    DrawLine(dc, r.left, r.bottom, r.right, r.bottom);
}

void CGridCtrl::PrintPageBottom(HDC dc, CPrintInfo& info) {
    RECT r = info.drawRect;
    DrawLine(dc, r.left, r.top, r.right, r.top);
    UniqueFont bold = BoldCopy(m_PrintFont.Get());
    CSelectObject select(dc, bold.Get());
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // The text is moved half a line below the rule; DT_NOCLIP lets it draw past the shifted
    // rectangle.
    OffsetRect(&r, 0, m_PrintCharSize.cy / 2);
    const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX;
    char page[64];
    wsprintfA(page, "Page %d of %d", info.currentPage, info.maxPage);
    DrawTextA(dc, page, -1, &r, DT_LEFT | flags);
    char date[128] = {};
    const std::time_t now = std::time(nullptr);
    // The date uses the C locale's %c format; when localtime fails the date stays empty and
    // nothing is drawn on the right.
    if (const std::tm* local = std::localtime(&now)) std::strftime(date, sizeof date, "%c", local);
    DrawTextA(dc, date, -1, &r, DT_RIGHT | flags);
    SetBkMode(dc, oldMode);
}
