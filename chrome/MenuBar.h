#pragma once
// The frame's menu as a toolbar, so that it can live in a rebar band. Buttons open the popups
// under them; Alt, F10 and mnemonics work as in a native menu bar, and Left/Right or the mouse
// slide between popups while one is open. (A single-document frame: no MDI child buttons.)
#include "chrome/FlatToolBar.h"
#include "chrome/SubclassWnd.h"
#include "framework/Handles.h"
#include <string>
#include <vector>

class CMenuBar;

// Watches the frame for the menu messages the bar needs.
class CMenuBarWindowHook : public CSubclassWnd {
public:
    explicit CMenuBarWindowHook(CMenuBar& bar) : m_bar(bar) {}
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    CMenuBar& m_bar;
};

class CMenuBar : public CFlatToolBar {
public:
    enum TrackingState { kNone = 0, kButtons = 1, kPopup = 2 };
    static constexpr UINT kRemoveFrameMenu = 0x084C;

    CMenuBar();
    ~CMenuBar() override;

    bool Create(HWND parent, DWORD style, DWORD barStyle, UINT id);
    // Rebuilds the buttons from menu; answers the menu shown before (the caller keeps both).
    HMENU SetBarMenu(HMENU menu, HMENU windowMenu);
    // Loads a menu resource (owned by the bar) and shows it.
    bool LoadBarMenu(UINT id);
    HMENU GetBarMenu() const { return m_hMenu; }

    // The frame's pre-translation offers every message here first; true when consumed.
    bool FilterFrameMessage(const MSG& msg);
    // Opens the popup of button index and keeps tracking while another popup is asked for.
    void OpenButtonMenu(int index);

    TrackingState GetTrackingState() const { return m_state; }
    int GetHotButton() const { return static_cast<int>(SendMessage(TB_GETHOTITEM)); }
    int GetPopupButton() const { return m_nPopupButton; }
    const std::vector<std::string>& Strings() const { return m_strings; }

    // Every top-level button is always enabled, whatever the command route says.
    void OnUpdateCmdUI(CCmdTarget& target) override { (void)target; }

    bool m_bRemoveFrameMenu = true;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool ShowsPrompts() const override { return false; }  // its commands are menu positions

private:
    friend class CMenuBarWindowHook;
    void ChangeMenuMode(TrackingState state, int button);
    void ToggleButtonMode();
    int HitTest(POINT barPoint) const;
    void SwitchToPopup(int button);
    void MoveHot(int step);
    HMENU PopupOf(int button) const;
    void OnMenuSelect(UINT flags, HMENU menu);
    static void RebuildMenuFont();
    static LRESULT CALLBACK MenuFilterProc(int code, WPARAM wp, LPARAM lp);
    bool OnMenuFilter(const MSG& msg);

    CMenuBarWindowHook m_frameHook{*this};
    HMENU m_hMenu = nullptr;
    HMENU m_hWindowMenu = nullptr;
    UniqueMenu m_ownedMenu;
    std::vector<std::string> m_strings;
    TrackingState m_state = kNone;
    int m_nPopupButton = -1;
    int m_nNextPopup = -1;
    bool m_bAllowRight = false;
    bool m_bAllowLeft = false;
    bool m_bEscapePressed = false;
    POINT m_ptLastMouse{-1, -1};
    HMENU m_hTrackedMenu = nullptr;
};
