#include "index/TolvaView.h"
#include "framework/DataExchange.h"
#include "framework/Dpi.h"
#include "framework/Frame.h"
#include "index/GameLocation.h"
#include "index/ScenarioFile.h"
#include "index/ScenarioStatus.h"
#include "index/TolvaDoc.h"
#include "res/resource.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

const char* const kHeadings[] = {"Slot", "Name", "Winner", "Value", "File"};
const int kColumnCount = 5;
const UINT kHeaderFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;       // 0x25
const UINT kLeftFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE;           // 0x24
const UINT kRightFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;         // 0x26
const COLORREF kCellText = 0x0054FCFC;      // yellow
const COLORREF kCellBack = 0x00A80000;      // dark blue
const COLORREF kOwnWinnerName = 0x0000FF00;  // green: the scenario's record holder is Dorvan Plisk
const COLORREF kOtherWinnerName = 0x005454FC;
const char kOwnWinner[] = "Dorvan Plisk";
const int kColName = 1, kColWinner = 2, kColValue = 3, kColFile = 4;
const UINT kCloseEditStep = WM_APP + 1;

// Menus and cells show "&" as a mnemonic; the first one is doubled so that it shows as itself.
std::string ForDisplay(const std::string& text) {
    size_t amp = text.find('&');
    if (amp == std::string::npos) return text;
    return text.substr(0, amp) + "&" + text.substr(amp);
}

std::string Decimal(long value) {
    return std::to_string(value);
}

// The leading integer of typed text, as strtol-style reading would take it, in 32-bit arithmetic.
int32_t LeadingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + uint32_t(text[i] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace

CTolvaView::CTolvaView() : CFormView(IDD_TOLVA_FORM), m_grid(0, 0, 0, 0) {}

CTolvaDoc* CTolvaView::GetDocument() const {
    return static_cast<CTolvaDoc*>(m_pDocument);
}

void CTolvaView::DoDataExchange(CDataExchange* pDX) {
    ExchangeGridControl(pDX, IDC_GRID, m_grid);
}

bool CTolvaView::OnCmdMsg(UINT id, CCmdUI* pUI) {
    static const CommandEntry<CTolvaView> kCommands[] = {
        {ID_TOOLS_REPAIR_INDEX, &CTolvaView::OnToolsRepairIndex, nullptr},
        {ID_TOOLS_ADD_TO_INDEX, &CTolvaView::OnToolsAddToIndex, &CTolvaView::OnUpdateToolsAddToIndex},
        {ID_TOOLS_CLEAR_SLOT, &CTolvaView::OnToolsClearSlot, &CTolvaView::OnUpdateToolsClearSlot},
        {ID_EDIT_UNDO, &CTolvaView::OnEditUndo, &CTolvaView::OnUpdateEditUndo},
        {ID_VIEW_REFRESH, &CTolvaView::OnViewRefresh, nullptr},
    };
    return DispatchCommand(*this, kCommands, id, pUI) || CFormView::OnCmdMsg(id, pUI);
}

bool CTolvaView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    static const MessageEntry<CTolvaView> kMessages[] = {
        {WM_SIZE, [](CTolvaView& v, WPARAM, LPARAM) -> LRESULT { v.LayoutGrid(); return 0; }},
        {WM_TIMER, [](CTolvaView& v, WPARAM wp, LPARAM) -> LRESULT { v.OnTimer(wp); return 0; }},
        {kCloseEditStep, [](CTolvaView& v, WPARAM, LPARAM) -> LRESULT { v.m_bEditStepOpen = false; return 0; }},
        {kMsgDpiChangedAfterParent, [](CTolvaView& v, WPARAM, LPARAM) -> LRESULT { v.OnDpiChanged(); return 0; }},
    };
    return DispatchMessageTable(*this, kMessages, message, wParam, lParam, result) ||
           CFormView::OnMessage(message, wParam, lParam, result);
}

void CTolvaView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    FillGrid();
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(GetParent()))) frame->RecalcLayout();
}

// Fills the grid again for the same document, keeping the scroll position and the focus row
// where the new rows still reach them.
void CTolvaView::Refill() {
    const int vert = m_grid.GetScrollPosition(SB_VERT), horz = m_grid.GetScrollPosition(SB_HORZ);
    const CCellPos focus = m_grid.GetFocusPos();
    m_grid.SetDrawingEnabled(false, false);
    FillGrid();
    m_grid.SetDrawingEnabled(true);
    m_grid.SetScrollPosition(SB_VERT, std::min(vert, m_grid.GetVertScrollMax()));
    m_grid.SetScrollPosition(SB_HORZ, std::min(horz, m_grid.GetHorzScrollMax()));
    if (focus.row > 0 && focus.row < m_grid.GetRowCount()) m_grid.MoveFocusTo(focus.row, std::max(focus.col, 1));
    m_grid.Invalidate();
}

void CTolvaView::FillGrid() {
    CTolvaDoc* doc = GetDocument();
    m_strScenarioDir = doc ? ScenarioDirectoryOf(doc->GetPathName()) : ScenarioDirectoryOf(std::string());

    m_grid.SetRowCount(1);
    m_grid.SetColumnCount(kColumnCount);
    FillHeader();
    m_grid.SetTextColor(kCellText);
    m_grid.SetTextBkColor(kCellBack);
    m_grid.FitColumnToText(0);
    m_grid.SetFixedRowCount(1);

    for (int slot = 0; slot < kIndexSlotCount; ++slot) {
        const CIndexEntry* entry = doc ? doc->GetEntry(slot) : nullptr;
        FillSlotRow(slot, entry ? *entry : CIndexEntry());
    }
    FillUnindexedRows();
    FindSlotRows();
    ApplyEditingRights();
    WatchScenarioFolder();

    if (!m_imageList) MakeStatusImages();
    m_grid.SetImageList(m_imageList.Get());

    m_grid.SetFixedColumnCount(1);
    FitColumns();
    m_grid.SetEditingEnabled(true);
    m_grid.SetSortOnHeaderClick(false);
    m_grid.SetTabNavigates(false);
    m_grid.SetRowSelectMode(true);
    m_grid.SetSingleRowSelect(false);
    m_grid.ClearSelection();
    m_grid.SetSelectionEnabled(true);
    m_grid.ClearSelection();
}

// Every column as wide as its widest cell, the Slot column with its status image; the Name
// column takes what is left of the grid's width. No column shrinks below its texts: a wider
// index is reached with the horizontal scroll bar instead.
void CTolvaView::FitColumns() {
    for (int col = 0; col < kColumnCount; ++col) m_grid.FitColumnToText(col);
    GiveNameColumnTheRoom();
}

void CTolvaView::FillHeader() {
    for (int col = 0; col < kColumnCount; ++col) m_grid.SetItemText(0, col, kHeadings[col]);
    m_boldFont = m_grid.GetItemFont(0, 0);
    m_boldFont.lfWeight = FW_BOLD;
    for (int col = 0; col < kColumnCount; ++col) {
        m_grid.SetItemFont(0, col, m_boldFont);
        m_grid.SetItemFormat(0, col, kHeaderFormat);
    }
}

void CTolvaView::SetDataCellLook(int row) {
    static const UINT kFormats[] = {kLeftFormat, kLeftFormat, kRightFormat, kRightFormat};
    for (int col = 1; col < kColumnCount; ++col) {
        m_grid.SetItemFont(row, col, m_boldFont);
        m_grid.SetItemFormat(row, col, kFormats[col - 1]);
    }
}

void CTolvaView::FillSlotRow(int slot, const CIndexEntry& entry) {
    int row = m_grid.InsertRow(Decimal(slot).c_str());
    SetDataCellLook(row);
    ShowSlot(row, slot, entry);
}

// The texts, status image, name colour and row data word of a slot row, from its entry and the
// scenario file it names.
void CTolvaView::ShowSlot(int row, int slot, const CIndexEntry& entry) {
    unsigned flag = 1;
    m_grid.SetItemTextColor(row, kColName, CLR_DEFAULT);
    m_grid.SetItemData(row, kColName, 0);
    m_grid.SetItemText(row, kColName, ForDisplay(entry.m_strName).c_str());
    m_grid.SetItemText(row, kColWinner, ForDisplay(entry.m_strWinner).c_str());
    bool showValue = !entry.m_strName.empty() && !entry.m_strWinner.empty() && entry.m_nValue != NO_VALUE;
    m_grid.SetItemText(row, kColValue, showValue ? Decimal(entry.m_nValue / 10).c_str() : "");
    m_grid.SetItemText(row, kColFile, entry.m_strFile.c_str());

    int status = STATUS_NONE;
    if (entry.m_strFile.empty()) {
        if (!entry.m_strName.empty()) status = STATUS_MISSING;
    } else {
        CScenarioFile file((m_strScenarioDir + "\\" + entry.m_strFile).c_str());
        int claimed = file.GetSlotNumber();
        if (!file.m_bOpened) {
            status = STATUS_MISSING;
        } else if (claimed < 0) {
            status = STATUS_INVALID;
        } else if (claimed != slot) {
            status = STATUS_DUPLICATE;
        } else {
            status = STATUS_OK;
            flag = 0;
            bool own = std::strcmp(file.GetWinnerName(), kOwnWinner) == 0;
            m_grid.SetItemTextColor(row, kColName, own ? kOwnWinnerName : kOtherWinnerName);
            m_grid.SetItemData(row, kColName, own ? 1 : 0);
        }
    }
    m_grid.SetItemImage(row, 0, status);
    m_grid.SetItemData(row, 0, static_cast<LPARAM>(MakeRowData(flag, static_cast<unsigned>(slot))));
}

void CTolvaView::FillUnindexedRows() {
    WIN32_FIND_DATAA found;
    UniqueFind listing(FindFirstFileA((m_strScenarioDir + "\\*.sc4").c_str(), &found));
    if (!listing) return;
    do {
        InsertUnindexedRow(found.cFileName);
    } while (FindNextFileA(listing.Get(), &found));
}

void CTolvaView::InsertUnindexedRow(const std::string& fileName) {
    CTolvaDoc* doc = GetDocument();
    for (int slot = 0; slot < kIndexSlotCount; ++slot) {
        const CIndexEntry* entry = doc ? doc->GetEntry(slot) : nullptr;
        if (entry && entry->m_strFile == fileName) return;
    }
    CScenarioFile file((m_strScenarioDir + "\\" + fileName).c_str());
    int claimed = file.GetSlotNumber();
    unsigned slot = static_cast<unsigned>(std::abs(claimed));

    int row = m_grid.InsertRow(Decimal(static_cast<long>(slot)).c_str(), UnindexedInsertionRow(static_cast<int>(slot)));
    m_grid.SetItemImage(row, 0, claimed < 0 ? STATUS_INVALID : STATUS_DUPLICATE);
    SetDataCellLook(row);
    m_grid.SetItemText(row, kColName, ForDisplay(file.GetScenarioName()).c_str());
    m_grid.SetItemText(row, kColFile, fileName.c_str());
    m_grid.SetItemData(row, 0, static_cast<LPARAM>(MakeRowData(1, slot)));
}

// Unindexed rows go after every row whose slot number is at most theirs, so a slot's own row is
// the first row that carries its number.
void CTolvaView::FindSlotRows() {
    m_slotRows.assign(kIndexSlotCount, -1);
    for (int row = 1; row < m_grid.GetRowCount(); ++row) {
        const int slot = RowSlot(static_cast<unsigned long>(m_grid.GetItemData(row, 0)));
        if (slot < kIndexSlotCount && m_slotRows[slot] < 0) m_slotRows[slot] = row;
    }
}

int CTolvaView::SlotRow(int slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < m_slotRows.size() ? m_slotRows[slot] : -1;
}

// Shows a slot's row again from its entry, after the entry changed other than by typing in it.
void CTolvaView::RefreshSlotRow(int slot) {
    const int row = SlotRow(slot);
    const CIndexEntry* entry = GetDocument() ? GetDocument()->GetEntry(slot) : nullptr;
    if (row < 0 || !entry) return;
    ShowSlot(row, slot, *entry);
    const bool editable = RowIsEditable(static_cast<unsigned long>(m_grid.GetItemData(row, 0)));
    for (int col : {kColWinner, kColValue}) {
        const UINT state = m_grid.GetItemState(row, col);
        m_grid.SetItemState(row, col, editable ? state & ~GIS_READONLY : state | GIS_READONLY);
    }
    m_grid.RepaintRow(row);
}

void CTolvaView::OnEditUndo() {
    CTolvaDoc* doc = GetDocument();
    if (!doc || !doc->CanUndo()) return;
    std::vector<std::string> filesBefore;
    for (int slot = 0; slot < kIndexSlotCount; ++slot) filesBefore.push_back(doc->GetEntry(slot)->m_strFile);
    const std::vector<int> slots = doc->Undo();
    // A file name that changes moves a scenario file between its slot row and an unindexed row.
    bool filesMoved = false;
    for (int slot : slots) filesMoved = filesMoved || doc->GetEntry(slot)->m_strFile != filesBefore[slot];
    if (filesMoved) return Refill();
    for (int slot : slots) RefreshSlotRow(slot);
}

void CTolvaView::OnUpdateEditUndo(CCmdUI& ui) {
    ui.Enable(GetDocument() && GetDocument()->CanUndo());
}

// The first row after every row whose slot number is at most slot; -1 appends.
int CTolvaView::UnindexedInsertionRow(int slot) const {
    for (int row = 1; row < m_grid.GetRowCount(); ++row)
        if (RowSlot(static_cast<unsigned long>(m_grid.GetItemData(row, 0))) > slot) return row;
    return -1;
}

void CTolvaView::ApplyEditingRights() {
    GRIDITEM item;
    item.mask = GIF_STATE;
    item.state = GIS_READONLY;
    for (int row = 1; row < m_grid.GetRowCount(); ++row) {
        item.row = row;
        bool editable = RowIsEditable(static_cast<unsigned long>(m_grid.GetItemData(row, 0)));
        for (int col = 0; col < kColumnCount; ++col) {
            if (editable && (col == kColWinner || col == kColValue)) continue;
            item.col = col;
            m_grid.SetItem(item);
        }
    }
}

bool CTolvaView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* notify = reinterpret_cast<const GRIDCELLNOTIFY*>(lParam);
    if (notify && notify->hdr.hwndFrom == m_grid.m_hWnd) {
        const int code = static_cast<int>(notify->hdr.code);
        if (code == GVN_BEGINLABELEDIT) OnBeginCellEdit(notify->row, notify->col);
        if (code == GVN_ENDLABELEDIT) OnEndCellEdit(notify->row, notify->col);
    }
    return CFormView::OnNotify(wParam, lParam, result);
}

// Only the Winner and Value of a valid slot row belong to the document.
bool CTolvaView::IsEntryCell(int row, int col) const {
    return row >= m_grid.GetFixedRowCount() && row < m_grid.GetRowCount() && (col == kColWinner || col == kColValue) &&
           RowIsEditable(static_cast<unsigned long>(m_grid.GetItemData(row, 0)));
}

void CTolvaView::OnBeginCellEdit(int row, int col) {
    m_shownBeforeEdit = ShownText{row, col, m_grid.GetItemText(row, col)};
}

void CTolvaView::OnEndCellEdit(int row, int col) {
    const bool announced = m_shownBeforeEdit.row == row && m_shownBeforeEdit.col == col;
    const ShownText before = std::exchange(m_shownBeforeEdit, ShownText{});
    const std::string text = m_grid.GetItemText(row, col);
    if (!IsEntryCell(row, col)) {
        // A paste or drop over a cell the document does not hold: the cell shows what it showed.
        if (announced) m_grid.SetItemText(row, col, before.text.c_str());
        return;
    }
    // The cell shows what it showed: nothing to take, not even a value the cell shows rounded.
    if (announced && text == before.text) return;
    CTolvaDoc* doc = GetDocument();
    const CIndexEntry* entry =
        doc ? doc->GetEntry(RowSlot(static_cast<unsigned long>(m_grid.GetItemData(row, 0)))) : nullptr;
    if (!entry) return;
    CIndexEntry edited = *entry;
    if (col == kColWinner) edited.m_strWinner = text;
    else edited.m_nValue = static_cast<int32_t>(static_cast<uint32_t>(LeadingInteger(text)) * 10u);
    // Every cell one command writes (a paste, a cut, a drop) is one undo step: the first change
    // opens a step that the following ones join until the command's message has been handled.
    if (doc->ApplyChanges({edited}, m_bEditStepOpen).empty() || m_bEditStepOpen) return;
    m_bEditStepOpen = true;
    ::PostMessageA(m_hWnd, kCloseEditStep, 0, 0);
}
