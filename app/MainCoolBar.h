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

protected:
    bool BuildBands() override;

private:
    bool AddBarBand(CToolBar& bar, int width, bool newRow);
};
