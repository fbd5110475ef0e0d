#pragma once
// The index view: a form holding one grid that shows the 128 slots of the index, each checked
// against its scenario file, and one row for every scenario file that no slot names.
#include "framework/Handles.h"
#include "framework/View.h"
#include "grid/GridCtrl.h"
#include "index/SlotCellNamer.h"
#include "index/IndexRows.h"
#include "index/RowOrder.h"
#include <string>
#include <vector>

class CTolvaDoc;
class CIndexEntry;

class CTolvaView : public CFormView {
public:
    CTolvaView();

    CTolvaDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCmdMsg(UINT id, CCmdUI* pUI) override;

    // Tools > Repair Index: empties every slot whose file is missing.
    void OnToolsRepairIndex();
    // Tools > Add to Index: the selected unindexed files that can take the slot they claim.
    void OnToolsAddToIndex();
    void OnUpdateToolsAddToIndex(CCmdUI& ui);
    // Tools > Clear Slot: empties the selected slots, as Repair Index empties a missing one.
    void OnToolsClearSlot();
    void OnUpdateToolsClearSlot(CCmdUI& ui);
    // View > Refresh: checks the scenario files again; the entries and the modified flag stay.
    void OnViewRefresh();
    // Edit > Undo: puts back the entries of the last change and shows their rows again.
    void OnEditUndo();
    void OnUpdateEditUndo(CCmdUI& ui);
    // Edit (F2): opens the editor on the focus cell, or on its row's first editable cell.
    void OnEditCell();
    void OnUpdateEditCell(CCmdUI& ui);
    // The row's context menu, at the pointer or, from the keyboard (-1, -1), at the focus cell.
    void OnContextMenu(HWND window, POINT screen);
    // File > Export: the rows as shown, in the order shown, to a CSV file (ViewExport.cpp).
    void OnFileExport();
    // The rows as the grid shows them now, top to bottom, with the texts of their cells.
    std::vector<IndexRow> ShownRows();
    // A click on a column's heading (ViewSort.cpp): sorts by that column, or reverses the order
    // when it is sorted by it already. Slot goes back to the index's own order, and from there to
    // the status (most severe first) and its reverse.
    void OnHeadingClick(int col);
    RowSortColumn GetSortColumn() const { return m_sortColumn; }
    bool GetSortAscending() const { return m_sortAscending; }
    // The grid row of a slot (0 .. 127), or -1.
    int SlotRow(int slot) const;
    // The slot whose own row this is, or -1 (headers and unindexed rows).
    int SlotOfRow(int row) const;
    // An open in-place edit ends now and reaches its slot's entry.
    void CommitPendingEdit() override;
    // A row that lists a scenario file no slot names.
    bool IsUnindexedRow(int row) const;
    // What the last fill made of a grid row (below the header), or nullptr.
    const IndexRow* RowAt(int row) const;
    // The row's key, unique among the rows of a fill (a slot row's is its slot; see IndexRow), or
    // kNoRowKey for the header and rows the view did not fill.
    uint32_t RowKey(int row) const;
    static constexpr uint32_t kNoRowKey = 0xFFFFFFFF;

    // The grid fills the view less the form's margins; the columns are laid out in its width.
    bool CreateView(HWND parent, UINT id) override;
    void LayoutGrid();
    // The fitted columns share the grid's width: Name takes what is left over; when they are too
    // wide, Name and then Winner give way down to about 20 average characters each.
    void FitColumnsToRoom();

    CSlotCellNamer m_cellNamer{*this};  // before the grid, which reads it until it is gone
    // Measures everything again for the DPI the view's window now has: the grid's font and rows,
    // the status images, the divider grab range and the form's margins.
    void OnDpiChanged();
    // The DPI the view was last measured for.
    UINT MeasuredDpi() const { return m_nDpi; }

    CGridCtrl m_grid;
    UniqueImageList m_imageList;
    std::string m_strScenarioDir;

protected:
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void FillGrid();
    // Puts the grid's rows in the chosen order and shows it in the heading; the focus row stays.
    void ApplySort();
    void Refill();
    // Scenario files added, removed or changed in the folder refresh the view by themselves.
    void WatchScenarioFolder();
    void OnIdle() override;
    HANDLE IdleWaitHandle() const override;
    void OnTimer(UINT_PTR id);
    // The selected rows, in order; a slot's own row and an unindexed file's row.
    std::vector<int> SelectedRows() const;
    // The files of the selected unindexed rows; validOnly: those the fill saw as valid.
    std::vector<std::string> SelectedUnindexedFiles(bool validOnly);
    // The selected slots whose entries are not empty.
    std::vector<int> ClearableSelection() const;
    // The width of about 20 average characters of the cells' bold font, margins included.
    int ShortestTextColumn();
    void FillHeader();
    void FitColumns();
    // Draws one of the core's rows into grid row `row`: texts, status image, name colour, data words.
    void ShowRow(int row, const IndexRow& shown);
    int InsertShownRow(const std::string& slotText);
    void MarkRow(int row, uint32_t key);
    IndexRow* ShownRowOf(uint32_t key);  // what the last fill made of the row with this key
    int RowOfFile(const std::string& file);
    void ApplyGridBehaviour();
    void EndOpenEdit();
    void ApplyEdit(const CIndexEntry& edited);
    void QueueRefusal(const std::string& reason);
    void ShowRefusals();
    void RefreshSlotRow(int slot);
    void SetDataCellLook(int row);
    void ApplyEditingRights();
    bool IsEntryCell(int row, int col) const;
    void OnBeginCellEdit(int row, int col);
    CCellPos CellToEdit();  // (-1, -1) when there is none or an editor is open
    void OnEndCellEdit(int row, int col);

    LOGFONTA m_boldFont{};
    std::vector<std::string> m_refusals;  // the reasons waiting to be shown, each once
    std::vector<IndexRow> m_rows;  // what the last fill showed, in the order it showed them
    bool m_bEditStepOpen = false;  // cell edits join the last undo step until this is cleared
    UniqueChangeNotification m_folderWatch;
    std::string m_strWatchedDir;
    // The status image list for the measured DPI, given to the grid before the old one goes.
    void MakeStatusImages();
    UINT m_nDpi = 0;
    UniqueFont m_dpiFont;  // the grid's font remade for a DPI the window moved to
    // The sizes as first measured, which every later DPI is scaled from (so that moving back and
    // forth between screens gives the same sizes again, with no rounding creeping in).
    struct FirstMeasure {
        UINT dpi = 0;
        RECT margins{};
        LOGFONTA font{};
        bool hasFont = false;
    } m_firstMeasure;
    RECT m_gridMargins{};  // from the form template: left, top, right and bottom
    bool m_bMarginsKnown = false;
    // The text a cell showed when the grid announced a change to it.
    struct ShownText {
        int row = -1;
        int col = -1;
        std::string text;
    };
    ShownText m_shownBeforeEdit;
    RowSortColumn m_sortColumn = RowSortColumn::Slot;  // Slot ascending: the index's own order
    bool m_sortAscending = true;
};
