#include "framework/Dialog.h"

INT_PTR CDialog::DoModal(HWND parent) {
    CreationScope scope(this);
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_nTemplateId), parent, &CDialog::DialogProc, 0);
}

bool CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
        EndDialog(id);
        return true;
    }
    return CWnd::OnCommand(wParam, lParam);
}
