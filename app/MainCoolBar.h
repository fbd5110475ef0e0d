#pragma once
// The main frame's rebar: the menu bar on the first row, the flat toolbar on the second.
#include "chrome/CoolBar.h"
#include "chrome/FlatToolBar.h"
#include "chrome/MenuBar.h"

class CMyCoolBar : public CCoolBar {
public:
    CFlatToolBar m_wndToolBar;
    CMenuBar m_wndMenuBar;

    void OnUpdateCmdUI(CCmdTarget& target) override { m_wndToolBar.OnUpdateCmdUI(target); }
    // Gives both bands the minimum sizes of their bars again (after the bars changed size).
    void RemeasureBands();

protected:
    bool BuildBands() override;

private:
    bool AddBarBand(CToolBar& bar, int width, bool newRow);
    static SIZE BandMinimum(CToolBar& bar);
};
