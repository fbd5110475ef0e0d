#pragma once
// The index view: a form holding one grid that shows the 128 slots of the index, each checked
// against its scenario file, and one row for every scenario file that no slot names.
#include "framework/Handles.h"
#include "framework/View.h"
#include "grid/GridCtrl.h"
#include <string>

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

    CGridCtrl m_grid;
    UniqueImageList m_imageList;
    std::string m_strScenarioDir;

protected:
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void FillGrid();
    void FillHeader();
    void FillSlotRow(int slot, const CIndexEntry& entry);
    void FillUnindexedRows();
    void InsertUnindexedRow(const std::string& fileName);
    void SetDataCellLook(int row);
    void ApplyEditingRights();
    int UnindexedInsertionRow(int slot) const;
    bool IsEntryCell(int row, int col) const;
    void OnBeginCellEdit(int row, int col);
    void OnEndCellEdit(int row, int col);

    LOGFONTA m_boldFont{};
    // The text a cell showed when the grid announced a change to it.
    struct ShownText {
        int row = -1;
        int col = -1;
        std::string text;
    };
    ShownText m_shownBeforeEdit;
};
