#pragma once
// A flat toolbar: draws separators and a gripper where the common control does not, lets a
// rebar's background show through its buttons, and drops down menus from buttons.
#include "chrome/FixToolBar.h"
#include <forward_list>

class CFlatToolBar : public CFixMFCToolBar {
public:
    CFlatToolBar();

    // Loads the resource with the flat and transparent styles off while buttons are added.
    bool LoadToolBar(UINT id) override;
    // Gives the button of command a drop-down arrow that shows menu resource menuId.
    void SetDropDownMenu(UINT command, UINT menuId, bool drawArrows);
    UINT GetDropDownMenu(UINT command) const;

    bool IsInRebar() const { return m_bInRebar; }
    // The window that receives the bar's commands: the frame, also when the bar sits in a rebar.
    HWND MenuOwner() const;
    int m_nGripper = 1;  // 0 none, 1 single bar, 2 double bar

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    virtual void ShowDropDownMenu(const NMTOOLBARA& info, UINT command, const RECT& screenRect);
    virtual SIZE AddGripperSize(SIZE size, bool horizontal) const;
    virtual bool EraseItem(HDC dc, const NMCUSTOMDRAW& draw);
    virtual void PaintSeparators(HDC dc);
    virtual void RepaintVacatedArea(const RECT& screenRect);

public:
    SIZE CalcFixedLayout(bool stretch, bool horz) override;
    SIZE CalcDynamicLayout(int length, DWORD mode) override;

private:
    LRESULT OnCustomDraw(const NMCUSTOMDRAW& draw);
    void RepairWrappedSeparators(HDC dc);
    int GripperWidth() const;
    void PaintGripper();

    bool m_bOldComCtl;
    bool m_bInRebar = false;
    HWND m_hWndOwnerFrame = nullptr;
    bool m_bRedrawing = false;
    bool m_bRepairSeparators;
    RECT m_rcVacated{};

    struct DropDownEntry {
        UINT command;
        UINT menuId;
    };
    std::forward_list<DropDownEntry> m_dropDowns;
};
