// The clipboard: the selection as tab-separated text, pasting text into cells, and the Edit
// commands Copy, Cut, Paste and Select All with their enable rules.
#include "grid/GridCtrl.h"
#include "grid/GridDataSource.h"
#include <algorithm>
#include <array>

namespace {

// Leading and trailing spaces, tabs, carriage returns and line feeds removed.
std::string Trimmed(const char* begin, const char* end) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (begin < end && blank(*begin)) ++begin;
    while (end > begin && blank(end[-1])) --end;
    return std::string(begin, end);
}

// Splits a line into values; the trail byte of a double-byte character is never taken for a
// separator. By default tabs, commas and line feeds separate and empty values are skipped; with
// fieldsOnly, only tabs separate and every field, empty or not, is a value.
class CValueSplitter {
public:
    explicit CValueSplitter(bool fieldsOnly) : m_bFieldsOnly(fieldsOnly) {
        for (int b = 0; b < 256; ++b) m_lead[b] = IsDBCSLeadByte(static_cast<BYTE>(b)) != 0;
    }
    // Calls take(k, begin, end) for each value k of [begin, end) until it returns false.
    template <class Take>
    void Split(const char* p, const char* end, Take take) const {
        int k = 0;
        if (m_bFieldsOnly) {
            for (;;) {
                const char* start = p;
                while (p < end && *p != '\t') p += (m_lead[static_cast<BYTE>(*p)] && p + 1 < end) ? 2 : 1;
                if (!take(k++, start, p) || p == end) return;
                ++p;
            }
        }
        while (p < end) {
            while (p < end && IsSeparator(*p)) ++p;
            if (p == end) return;
            const char* start = p;
            while (p < end && !IsSeparator(*p)) p += (m_lead[static_cast<BYTE>(*p)] && p + 1 < end) ? 2 : 1;
            if (!take(k++, start, p)) return;
        }
    }

private:
    static bool IsSeparator(char c) { return c == '\t' || c == ',' || c == '\n'; }
    bool m_bFieldsOnly;
    std::array<bool, 256> m_lead{};
};

}  // namespace

CCellSpan CGridCtrl::GetSelectionBounds() const {
    return m_SelectedCells.Bounds();
}

CComRef<IDataObject> CGridCtrl::CreateSelectionDataSource() {
    const CCellSpan bounds = GetSelectionBounds();
    if (!IsValidSpan(bounds)) return {};
    CSharedMemFile file;
    for (int r = bounds.minRow; r <= bounds.maxRow; ++r) {
        for (int c = bounds.minCol; c <= bounds.maxCol; ++c) {
            const CGridCellData* cell = Cell(r, c);
            if (cell && (cell->state & GIS_SELECTED)) {
                const std::string text = GetItemText(r, c);
                if (text.empty()) file.Write(" ", 1);
                else file.Write(text.data(), text.size());
            }
            if (c != bounds.maxCol) file.Write("\t", 1);
        }
        if (r != bounds.maxRow) file.Write("\n", 1);
        // Rows tend to be alike: room for as many more as the first took, grown once.
        if (r == bounds.minRow && r != bounds.maxRow) {
            const unsigned long long rows = static_cast<unsigned long long>(bounds.maxRow) - bounds.minRow + 1;
            const unsigned long long estimate = file.Length() / 8 * 9 * rows;
            if (estimate < (1ull << 28)) file.Expect(static_cast<std::size_t>(estimate));
        }
    }
    if (!file.Write("", 1)) return {};
    return CreateTextDataObject(file.Detach());
}

void CGridCtrl::ClearSelectedCells() {
    if (!m_bEditEnabled) return;
    // Row by row, left to right, as a paste writes: an owner whose cells depend on each other
    // (a value that needs the text beside it) sees the same order every time.
    std::vector<CCellPos> cells = m_SelectedCells.Cells();
    std::sort(cells.begin(), cells.end(),
              [](const CCellPos& a, const CCellPos& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    for (const CCellPos& pos : cells) {
        CGridCellData* cell = Cell(pos.row, pos.col);
        if (!cell || !CanEditCell(pos)) continue;
        const UINT kept = m_bKeepSelectionAfterPaste ? cell->state & (GIS_SELECTED | GIS_FOCUSED) : 0;
        NotifyOwner(pos.row, pos.col, GVN_BEGINLABELEDIT);
        FreeCellData(*cell, pos.row, pos.col);
        SetChanged(true, pos.row, pos.col);
        NotifyOwner(pos.row, pos.col, GVN_ENDLABELEDIT);
        if (kept) SetItemState(pos.row, pos.col, GetItemState(pos.row, pos.col) | kept);
    }
    Repaint();
}

bool CGridCtrl::PasteTextAt(const CCellPos& target, IDataObject* data) {
    if (!IsValidPos(target) || !CanEditCell(target)) return false;
    std::string text;
    if (ReadDataObjectText(data, text) != TextReadResult::Ok) return false;

    const CValueSplitter splitter(m_bPasteKeepsEmptyFields);
    const char* p = text.data();
    const char* const end = p + text.size();
    for (int i = 0;; ++i) {
        const int row = target.row + i;
        if (row >= m_nRowCount) break;  // every further line falls outside the grid
        const char* newline = std::find(p, end, '\n');
        const bool last = newline == end;
        // A text ending in a line feed has no empty line after it.
        if (m_bPasteKeepsEmptyFields && last && p == end && (i > 0 || text.empty())) break;
        const char* lineEnd = newline;
        static const char kSpace[] = " ";
        const char* lineStart = p;
        if (lineStart == lineEnd && !last) {
            lineStart = kSpace;
            lineEnd = kSpace + 1;
        }
        splitter.Split(lineStart, lineEnd, [&](int k, const char* b, const char* e) {
            const int col = target.col + k;
            if (col >= m_nColumnCount) return false;
            const std::string value = Trimmed(b, e);
            NotifyOwner(row, col, GVN_BEGINLABELEDIT);
            SetItemText(row, col, value.c_str());
            SetChanged(true, row, col);
            NotifyOwner(row, col, GVN_ENDLABELEDIT);
            if (!m_bKeepSelectionAfterPaste) SetItemState(row, col, GetItemState(row, col) & ~GIS_SELECTED);
            return true;
        });
        if (last) break;
        p = newline + 1;
    }
    Repaint();
    return true;
}

void CGridCtrl::OfferToClipboard(CComRef<IDataObject> source) {
    if (SUCCEEDED(OleSetClipboard(source.Get()))) m_ClipboardSource = std::move(source);
}

// The clipboard holds only a reference to our data object; render it before the object goes.
void CGridCtrl::FlushOwnClipboard() {
    if (m_ClipboardSource && OleIsCurrentClipboard(m_ClipboardSource.Get()) == S_OK) OleFlushClipboard();
    m_ClipboardSource.Reset();
}

void CGridCtrl::OnEditCopy() {
    CComRef<IDataObject> source = CreateSelectionDataSource();
    if (source) OfferToClipboard(std::move(source));
}

void CGridCtrl::OnEditCut() {
    if (!m_bEditEnabled) return;
    CComRef<IDataObject> source = CreateSelectionDataSource();
    if (!source) return;
    OfferToClipboard(std::move(source));
    ClearSelectedCells();
}

void CGridCtrl::OnEditPaste() {
    if (!m_bEditEnabled) return;
    CCellPos target = m_FocusCell;
    if (!IsValidPos(target)) {
        const CCellSpan bounds = GetSelectionBounds();
        target = CCellPos(bounds.minRow, bounds.minCol);
        if (!IsValidPos(target)) return;
    }
    CComRef<IDataObject> clipboard;
    if (SUCCEEDED(OleGetClipboard(clipboard.Receive())) && clipboard) PasteTextAt(target, clipboard.Get());
}

void CGridCtrl::OnEditSelectAll() {
    SelectWholeGrid();
}

void CGridCtrl::OnUpdateEditCopy(CCmdUI& ui) {
    ui.Enable(IsValidSpan(GetSelectionBounds()));
}

void CGridCtrl::OnUpdateEditCut(CCmdUI& ui) {
    ui.Enable(m_bEditEnabled && IsValidSpan(GetSelectionBounds()));
}

void CGridCtrl::OnUpdateEditPaste(CCmdUI& ui) {
    ui.Enable(IsValidPos(m_FocusCell) && CanEditCell(m_FocusCell) && IsClipboardFormatAvailable(CF_TEXT));
}

void CGridCtrl::OnUpdateEditSelectAll(CCmdUI& ui) {
    ui.Enable(m_bSelectEnabled);
}
