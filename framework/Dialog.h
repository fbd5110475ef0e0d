#pragma once
// A modal dialog from a template; OK and Cancel close it.
#include "framework/Wnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId) : m_nTemplateId(templateId) {}
    INT_PTR DoModal(HWND parent);
    void EndDialog(INT_PTR result) { ::EndDialog(m_hWnd, result); }

protected:
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }
    UINT m_nTemplateId;
};
