#pragma once
// The index view's words for its cells: a row's Slot cell says the slot and its status, so a
// screen reader reads a row as "Slot 7, OK, <name>, ...".
#include "grid/GridAccessibility.h"

class CTolvaView;

class CSlotCellNamer : public CGridCellNamer {
public:
    explicit CSlotCellNamer(const CTolvaView& view) : m_view(view) {}
    std::string CellName(CGridCtrl& grid, int row, int col) const override;

private:
    const CTolvaView& m_view;
};
