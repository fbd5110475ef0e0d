#pragma once
// Carries a form's controls to the objects that bind them (and back).
#include "framework/Wnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, bool saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CWnd* m_pDlgWnd;
    bool m_bSaveAndValidate;

    // The form's control with this identifier, or nullptr when there is none.
    HWND PrepareCtrl(int id) const { return m_pDlgWnd ? GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr; }
};
