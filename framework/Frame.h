#pragma once
// The main frame: the top-level window with menu, accelerators, status bar and one view.
#include "framework/Wnd.h"
#include "framework/ControlBar.h"
#include "framework/StatusBar.h"
#include <shellapi.h>
#include <vector>

class CDocument;
class CSingleDocTemplate;
class CView;

class CFrameWnd : public CWnd {
public:
    CFrameWnd() = default;

    // Creates the window from the template's resources (menu, accelerators, icon, title) and its view.
    virtual bool LoadFrame(CSingleDocTemplate& tmpl, CDocument& doc);
    // After an open: lets the view refill, and shows the frame the first time.
    void InitialUpdateFrame(bool firstTime);

    CView* GetActiveView() const { return m_pView; }
    CStatusBar& GetStatusBar() { return m_wndStatusBar; }
    HACCEL GetDefaultAccelerator() const { return m_hAccel; }
    // Shows the prompt string of command id in the status bar; 0 shows the idle text.
    void SetMessagePrompt(UINT id);
    // Shows text in the message pane for a few seconds, then the idle prompt again.
    void ShowTransientMessage(const char* text);
    // What the idle loop may wait on besides messages (the view's), or nullptr.
    HANDLE IdleWaitHandle() const;
    // Bars laid out along the client area's edges, in order, before the status bar and view.
    void AddControlBar(CControlBar* bar) { m_controlBars.push_back(bar); }
    // Places the bars and gives the view the rest of the client area.
    virtual void RecalcLayout();

    bool PreTranslateMessage(MSG* msg) override;
    bool OnCmdMsg(UINT id, CCmdUI* pUI) override;
    // Refreshes the state of the status bar's indicators; called when the message loop is idle.
    virtual void OnIdleUpdate();

protected:
    // Creation parameters and window class; derived frames adjust them.
    virtual bool PreCreateWindow(CREATESTRUCTA& cs);
    // Shows the frame for the first time, at the size the view asked for.
    virtual void ShowFirstTime() { ShowWindow(m_hWnd, SW_SHOW); }
    // Creates the status bar; derived frames add their bars here.
    virtual int OnCreate(CREATESTRUCTA* cs);
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void PostNcDestroy() override;

    void OnClose();
    // The session ends (log off, shut down): the same question as closing, then a clean end.
    bool OnQueryEndSession();
    void OnEndSession(bool ending);
    void OnInitMenuPopup(HMENU menu);
    void OnMenuSelect(UINT id, UINT flags, HMENU menu);
    void OnDropFiles(HDROP drop);
    void OnViewStatusBar();
    void OnUpdateViewStatusBar(CCmdUI& ui);

    UINT m_nResourceId = 0;
    HACCEL m_hAccel = nullptr;
    CSingleDocTemplate* m_pTemplate = nullptr;
    CDocument* m_pDocument = nullptr;
    CView* m_pView = nullptr;  // owned; destroyed with its window
    CStatusBar m_wndStatusBar;
    std::vector<UINT> m_indicators;
    std::vector<CControlBar*> m_controlBars;  // borrowed; members of derived frames
};
