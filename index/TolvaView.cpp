#include "index/TolvaView.h"
#include "framework/DataExchange.h"
#include "framework/Dpi.h"
#include "framework/Frame.h"
#include "framework/MessageBox.h"
#include "index/EntryEdit.h"
#include "index/GameLocation.h"
#include "index/ScenarioStatus.h"
#include "index/TolvaDoc.h"
#include "index/Win32FileSystem.h"
#include "res/resource.h"
#include <windowsx.h>
#include <algorithm>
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
const int kColName = 1, kColWinner = 2, kColValue = 3, kColFile = 4;
const UINT kCloseEditStep = WM_APP + 1;
const UINT kShowRefusals = WM_APP + 2;
const UINT_PTR kRefusalRetryTimer = 2;  // a drag loop still runs: the message waits for its end

}  // namespace

CTolvaView::CTolvaView() : CFormView(IDD_TOLVA_FORM), m_grid(0, 0, 0, 0) {
    m_grid.Accessibility().SetName("Scenario index");
    m_grid.Accessibility().SetNamer(&m_cellNamer);
    m_grid.SetKeysEnterGrid(true);
}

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
        {ID_EDIT_CELL, &CTolvaView::OnEditCell, &CTolvaView::OnUpdateEditCell},
        {ID_FILE_EXPORT, &CTolvaView::OnFileExport, nullptr},
    };
    return DispatchCommand(*this, kCommands, id, pUI) || CFormView::OnCmdMsg(id, pUI);
}

bool CTolvaView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    static const MessageEntry<CTolvaView> kMessages[] = {
        {WM_SIZE, [](CTolvaView& v, WPARAM, LPARAM) -> LRESULT { v.LayoutGrid(); return 0; }},
        {WM_TIMER, [](CTolvaView& v, WPARAM wp, LPARAM) -> LRESULT {
             if (wp == kRefusalRetryTimer) v.ShowRefusals();
             else v.OnTimer(wp);
             return 0;
         }},
        {kCloseEditStep, [](CTolvaView& v, WPARAM, LPARAM) -> LRESULT { v.m_bEditStepOpen = false; return 0; }},
        {kShowRefusals, [](CTolvaView& v, WPARAM, LPARAM) -> LRESULT { v.ShowRefusals(); return 0; }},
        {WM_CONTEXTMENU, [](CTolvaView& v, WPARAM wp, LPARAM lp) -> LRESULT {
             v.OnContextMenu(reinterpret_cast<HWND>(wp), POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
             return 0;
         }},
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

// Fills the grid again for the same document, keeping the scroll position, and the focus on the
// row of the same slot or scenario file (else at the same row, where the new rows still reach it).
void CTolvaView::Refill() {
    EndOpenEdit();
    const int vert = m_grid.GetScrollPosition(SB_VERT), horz = m_grid.GetScrollPosition(SB_HORZ);
    CCellPos focus = m_grid.GetFocusPos();
    const bool focused = focus.row > 0 && focus.row < m_grid.GetRowCount();
    const int focusSlot = focused ? SlotOfRow(focus.row) : -1;
    const std::string focusFile = focused ? m_grid.GetItemText(focus.row, kColFile) : std::string();
    m_grid.SetDrawingEnabled(false, false);
    FillGrid();
    m_grid.SetDrawingEnabled(true);
    m_grid.SetScrollPosition(SB_VERT, std::min(vert, m_grid.GetVertScrollMax()));
    m_grid.SetScrollPosition(SB_HORZ, std::min(horz, m_grid.GetHorzScrollMax()));
    if (!focused) {
        m_grid.Invalidate();
        return;
    }
    if (focusSlot >= 0 && SlotRow(focusSlot) > 0) focus.row = SlotRow(focusSlot);
    else if (const int row = RowOfFile(focusFile); row > 0) focus.row = row;
    if (focus.row < m_grid.GetRowCount()) {
        // The focus row is selected, as a click on it leaves it.
        m_grid.MoveFocusTo(focus.row, std::max(focus.col, 1));
        m_grid.SetSelectionAnchor(m_grid.GetFocusPos());
        m_grid.SelectRowSpan(m_grid.GetFocusPos());
        m_grid.EnsureVisible(m_grid.GetFocusPos());
    }
    m_grid.Invalidate();
}

// The first row that lists the scenario file, or -1.
int CTolvaView::RowOfFile(const std::string& file) {
    if (file.empty()) return -1;
    for (int row = m_grid.GetFixedRowCount(); row < m_grid.GetRowCount(); ++row)
        if (_stricmp(m_grid.GetItemText(row, kColFile).c_str(), file.c_str()) == 0) return row;
    return -1;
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

    Win32FileSystem fs;
    m_rows = BuildIndexRows(fs, m_strScenarioDir, doc ? doc->CopyEntries() : CTolvaDoc().CopyEntries());
    for (const IndexRow& shown : m_rows) {
        const int row = InsertShownRow(shown.SlotText());
        SetDataCellLook(row);
        ShowRow(row, shown);
    }
    ApplyEditingRights();
    WatchScenarioFolder();

    if (!m_imageList) MakeStatusImages();
    m_grid.SetImageList(m_imageList.Get());

    m_grid.SetFixedColumnCount(1);
    ApplyGridBehaviour();
    FitColumns();
    m_grid.SetEditingEnabled(true);
    m_grid.SetSortOnHeaderClick(false);
    m_grid.SetHeaderClickNotifies(true);
    m_grid.SetTabNavigates(false);
    m_grid.SetRowSelectMode(true);
    m_grid.SetSingleRowSelect(false);
    m_grid.ClearSelection();
    m_grid.SetSelectionEnabled(true);
    m_grid.ClearSelection();
    ApplySort();
}

// The grid keeps only what the index can keep and shows texts as they are stored.
void CTolvaView::ApplyGridBehaviour() {
    m_grid.SetPlainCellText(true);
    m_grid.SetColumnEditLimit(kColWinner, static_cast<int>(kWinnerChars));
    m_grid.SetClickInSelectionMovesFocus(true);
    m_grid.SetDragOutEffects(DROPEFFECT_COPY);  // a drag out never removes a slot's row
    m_grid.SetKeepSelectionAfterPaste(true);
    m_grid.SetPasteKeepsEmptyFields(true);
}

// Every column as wide as its widest cell, the Slot column with its status image; then the
// columns share the grid's width (TolvaViewLayout.cpp).
void CTolvaView::FitColumns() {
    for (int col = 0; col < kColumnCount; ++col) m_grid.FitColumnToText(col);
    FitColumnsToRoom();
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

// A row is as tall as the text of its heading; a file without a slot number has an empty Slot
// cell, yet a row as tall as the others.
int CTolvaView::InsertShownRow(const std::string& slotText) {
    if (!slotText.empty()) return m_grid.InsertRow(slotText.c_str());
    const int row = m_grid.InsertRow(" ");
    m_grid.SetItemText(row, 0, "");
    return row;
}

// Every row carries its key + 1 in the File cell's data word (the Slot cell's row data word is not
// unique): a slot row's key is its slot, so its row is found whatever rows came or went above it.
void CTolvaView::MarkRow(int row, uint32_t key) {
    m_grid.SetItemData(row, kColFile, static_cast<LPARAM>(key) + 1);
}

uint32_t CTolvaView::RowKey(int row) const {
    if (row < m_grid.GetFixedRowCount() || row >= m_grid.GetRowCount()) return kNoRowKey;
    const LPARAM mark = m_grid.GetItemData(row, kColFile);
    return mark > 0 ? static_cast<uint32_t>(mark - 1) : kNoRowKey;
}

int CTolvaView::SlotOfRow(int row) const {
    const uint32_t key = RowKey(row);
    return key < static_cast<uint32_t>(kIndexSlotCount) ? static_cast<int>(key) : -1;
}

// The texts, status image, name colour and data words of a row, as the core worked them out.
void CTolvaView::ShowRow(int row, const IndexRow& shown) {
    m_grid.SetItemTextColor(row, kColName, shown.status == STATUS_OK && shown.indexed
                                                ? (shown.ownWinner ? kOwnWinnerName : kOtherWinnerName)
                                                : CLR_DEFAULT);
    m_grid.SetItemData(row, kColName, shown.ownWinner ? 1 : 0);
    m_grid.SetItemText(row, kColName, shown.name.c_str());
    m_grid.SetItemText(row, kColWinner, shown.winner.c_str());
    m_grid.SetItemText(row, kColValue, shown.value.c_str());
    m_grid.SetItemText(row, kColFile, shown.file.c_str());
    m_grid.SetItemImage(row, 0, shown.status);
    m_grid.SetItemData(row, 0, static_cast<LPARAM>(shown.data));
    MarkRow(row, shown.key);
}

IndexRow* CTolvaView::ShownRowOf(uint32_t key) {
    for (IndexRow& shown : m_rows)
        if (shown.key == key) return &shown;
    return nullptr;
}

const IndexRow* CTolvaView::RowAt(int row) const {
    const uint32_t key = RowKey(row);
    for (const IndexRow& shown : m_rows)
        if (shown.key == key) return &shown;
    return nullptr;
}

int CTolvaView::SlotRow(int slot) const {
    if (slot < 0 || slot >= kIndexSlotCount) return -1;
    for (int row = m_grid.GetFixedRowCount(); row < m_grid.GetRowCount(); ++row)
        if (SlotOfRow(row) == slot) return row;
    return -1;
}

// Shows a slot's row again from its entry, after the entry changed other than by typing in it.
void CTolvaView::RefreshSlotRow(int slot) {
    const int row = SlotRow(slot);
    CTolvaDoc* doc = GetDocument();
    IndexRow* shown = ShownRowOf(static_cast<uint32_t>(slot));
    if (row < 0 || !doc || !shown) return;
    Win32FileSystem fs;
    *shown = MakeSlotRowNow(fs, m_strScenarioDir, doc->CopyEntries(), slot);
    ShowRow(row, *shown);
    const bool editable = RowIsEditable(static_cast<unsigned long>(m_grid.GetItemData(row, 0)));
    for (int col : {kColWinner, kColValue}) {
        const UINT state = m_grid.GetItemState(row, col);
        m_grid.SetItemState(row, col, editable ? state & ~GIS_READONLY : state | GIS_READONLY);
    }
    m_grid.RepaintRow(row);
}

void CTolvaView::OnEditUndo() {
    CTolvaDoc* doc = GetDocument();
    if (!doc) return;
    // An edit still open is taken first, as its own step: Undo then takes back that edit.
    EndOpenEdit();
    if (!doc->CanUndo()) return;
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
        if (code == GVN_COLUMNCLICK) OnHeadingClick(notify->col);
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

void CTolvaView::EndOpenEdit() {
    m_grid.EndCellEdit();
}

// Before a save, an open or a close: a refusal is said now, before any question about the document
// and while the view is still there to say it.
void CTolvaView::CommitPendingEdit() {
    EndOpenEdit();
    ShowRefusals();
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
    const int slot = SlotOfRow(row);
    const CIndexEntry* entry = doc ? doc->GetEntry(slot) : nullptr;
    if (!entry) return;
    CIndexEntry edited = *entry;
    std::string refusal;
    if (ApplyCellEdit(edited, col == kColWinner, text, refusal)) ApplyEdit(edited);
    else QueueRefusal(refusal);
    // The row shows what the entry now holds: the winner as it is kept, the value as stored.
    const CIndexEntry* now = doc->GetEntry(slot);
    m_grid.SetItemText(row, kColWinner, now->m_strWinner.c_str());
    m_grid.SetItemText(row, kColValue, ShownValue(*now).c_str());
    m_grid.InvalidateCell(CCellPos(row, kColWinner));
    m_grid.InvalidateCell(CCellPos(row, kColValue));
}

void CTolvaView::ApplyEdit(const CIndexEntry& edited) {
    // Every cell one command writes (a paste, a cut, a drop) is one undo step: the first change
    // opens a step that the following ones join until the command's message has been handled.
    if (GetDocument()->ApplyChanges({edited}, m_bEditStepOpen).empty() || m_bEditStepOpen) return;
    m_bEditStepOpen = true;
    ::PostMessageA(m_hWnd, kCloseEditStep, 0, 0);
}

// A refusal is said once the command has finished: never inside the end of an edit that a loss
// of focus caused, nor inside a drag loop. Each reason is said once per command.
void CTolvaView::QueueRefusal(const std::string& reason) {
    if (std::find(m_refusals.begin(), m_refusals.end(), reason) != m_refusals.end()) return;
    m_refusals.push_back(reason);
    if (m_refusals.size() == 1) ::PostMessageA(m_hWnd, kShowRefusals, 0, 0);
}

void CTolvaView::ShowRefusals() {
    if (m_refusals.empty()) return;
    if (m_grid.GetMouseMode() == CGridCtrl::MouseDragging) {
        SetTimer(m_hWnd, kRefusalRetryTimer, 100, nullptr);
        return;
    }
    KillTimer(m_hWnd, kRefusalRetryTimer);
    std::string message;
    for (const std::string& reason : std::exchange(m_refusals, {})) message += (message.empty() ? "" : "\n\n") + reason;
    ShowMessageBox(nullptr, message.c_str(), MB_OK | MB_ICONINFORMATION);
}
