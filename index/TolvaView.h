#pragma once
// The index view: a form holding one grid that shows the 128 slots of the index, each checked
// against its scenario file, and one row for every scenario file that no slot names.
#include "framework/Handles.h"
#include "framework/View.h"
#include "grid/GridCtrl.h"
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
    // The grid row of a slot (0 .. 127) after the last fill, or -1.
    int SlotRow(int slot) const;
    // A row that lists a scenario file no slot names.
    bool IsUnindexedRow(int row) const;

    // The grid fills the view less the form's margins; extra width goes to the Name column.
    bool CreateView(HWND parent, UINT id) override;
    void LayoutGrid();
    // A Name column narrower than the room the other columns leave takes all of it.
    void GiveNameColumnTheRoom();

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
    void FillHeader();
    void FitColumns();
    void FillSlotRow(int slot, const CIndexEntry& entry);
    void ShowSlot(int row, int slot, const CIndexEntry& entry);
    void FindSlotRows();
    void RefreshSlotRow(int slot);
    void FillUnindexedRows();
    void InsertUnindexedRow(const std::string& fileName);
    void SetDataCellLook(int row);
    void ApplyEditingRights();
    int UnindexedInsertionRow(int slot) const;
    bool IsEntryCell(int row, int col) const;
    void OnBeginCellEdit(int row, int col);
    void OnEndCellEdit(int row, int col);

    LOGFONTA m_boldFont{};
    std::vector<int> m_slotRows;  // the row of every slot, found after each fill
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
};
