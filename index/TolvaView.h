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

    // The grid fills the view less the form's margins; extra width goes to the Name column.
    bool CreateView(HWND parent, UINT id) override;
    void LayoutGrid();

    CGridCtrl m_grid;
    UniqueImageList m_imageList;
    std::string m_strScenarioDir;

protected:
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void FillGrid();
    void FillHeader();
    void FillSlotRow(int slot, const CIndexEntry& entry);
    void FillUnindexedRows();
    void InsertUnindexedRow(const std::string& fileName);
    void SetDataCellLook(int row);
    void ApplyEditingRights();
    int UnindexedInsertionRow(int slot) const;
    void OnEndCellEdit(int row, int col);

    LOGFONTA m_boldFont{};
    RECT m_gridMargins{};  // from the form template: left, top, right and bottom
    bool m_bMarginsKnown = false;
};
