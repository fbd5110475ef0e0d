#pragma once
// The main window: a rebar with the menu bar and the flat toolbar, owner-drawn menus with the
// toolbar's images, the status bar and the index view. Its title stays "Ridgeplan": the index's
// file name is never added.
#include "app/MainCoolBar.h"
#include "app/StatusImageTip.h"
#include "chrome/CoolMenuManager.h"
#include "framework/Frame.h"
#include "framework/Handles.h"

class CMainFrame : public CFrameWnd {
public:
    CMainFrame();

    bool PreTranslateMessage(MSG* msg) override;
    // The key indicators, and "Modified" while the index has unsaved changes.
    void OnIdleUpdate() override;

    CMyCoolBar& GetCoolBar() { return m_wndCoolBar; }
    CMenuBar& GetMenuBar() { return m_wndCoolBar.m_wndMenuBar; }
    CFlatToolBar& GetToolBar() { return m_wndCoolBar.m_wndToolBar; }
    CCoolMenuManager& GetMenuManager() { return m_menuManager; }
    CStatusImageTip& GetStatusImageTip() { return m_statusTip; }

protected:
    bool PreCreateWindow(CREATESTRUCTA& cs) override;
    int OnCreate(CREATESTRUCTA* cs) override;
    // Where the window was last time, if that is still on a monitor; else as the form asks.
    void ShowFirstTime() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    CCoolMenuManager m_menuManager;
    CMyCoolBar m_wndCoolBar;
    UniqueBitmap m_bmCoolBar;
    int m_nComCtlVersion;
    bool m_bShown = false;
    CStatusImageTip m_statusTip;  // explains the status image under the pointer
    UniqueFont m_menuBarFont, m_statusFont;  // the system's fonts remade for a DPI the frame moved to

private:
    static bool MenuIsTracked();
    // Takes the rectangle the system suggests for a new DPI and measures everything again: the
    // toolbar and menu pictures, the bands, the rebar's background and every child window.
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    // The rebar's background at the size for the frame's DPI.
    HBITMAP LoadCoolBarBitmap() const;
};
