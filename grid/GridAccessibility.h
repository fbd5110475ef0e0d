#pragma once
// The grid's side of Active Accessibility: it answers WM_GETOBJECT with a table object (rows of
// cells) and raises the WinEvents that screen readers follow (focus, selection, name changes).
#include "grid/GridTypes.h"
#include <windows.h>
#include <memory>
#include <string>
#include <vector>

class CGridCtrl;

// Puts cells into words for assistive technology. A row's name is its cells' names joined, so an
// owner that says more about a cell (a status behind an image, say) changes the row's name too.
class CGridCellNamer {
public:
    virtual ~CGridCellNamer() = default;
    // The default names a cell by its text as drawn (mnemonic ampersands taken out).
    virtual std::string CellName(CGridCtrl& grid, int row, int col) const;
};

// What the accessible objects of one grid share. The grid clears it when its window goes, and
// every object a client still holds then answers CO_E_OBJNOTCONNECTED.
struct CGridAccessLink {
    CGridCtrl* grid = nullptr;
};

class CGridAccessibility {
public:
    CGridAccessibility() = default;
    ~CGridAccessibility() { Disconnect(); }
    CGridAccessibility(const CGridAccessibility&) = delete;
    CGridAccessibility& operator=(const CGridAccessibility&) = delete;

    // The table's name; empty means the window's text.
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& GetName() const { return m_name; }
    // Not owned; it must outlive the grid's window. Null restores the default.
    void SetNamer(const CGridCellNamer* namer) { m_namer = namer; }
    const CGridCellNamer& Namer() const;

    // WM_GETOBJECT: the table object for OBJID_CLIENT; false leaves other ids to the system.
    bool AnswerGetObject(CGridCtrl& grid, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The window is going: objects still held by clients stop reaching the grid.
    void Disconnect();

    // Event sources, called by the grid where focus, selection and text change.
    void FocusMoved(HWND grid, const CCellPos& cell) const;
    void TextChanged(HWND grid, int row, int col) const;
    void NoteSelection(const CCellPos& cell, bool selected);
    void RaiseSelectionEvents(HWND grid, int selectedCount);

    // Child ids carry the position: (row + 1) in the high word, (column + 1) in the low word, a
    // low word of 0 naming the row itself. Rows from 32767 on have no id.
    static LONG ChildId(int row, int col);
    static bool FromChildId(LONG id, int& row, int& col);

private:
    std::shared_ptr<CGridAccessLink> m_link;
    std::string m_name;
    const CGridCellNamer* m_namer = nullptr;
    // Selection changes since the last events; past the limit one "selection within" stands for
    // them all, so that selecting a whole grid does not send thousands of events.
    static constexpr size_t kMaxSelectionEvents = 32;
    std::vector<std::pair<CCellPos, bool>> m_pendingSelection;
    bool m_bSelectionOverflow = false;
};
