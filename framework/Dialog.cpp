/*
 * Runs a template dialog modally, centred on its parent's top-level window, and ends it on OK or
 * Cancel with that button's id as the result.
 */
#include "framework/Dialog.h"
#include "framework/CenterOnOwner.h"

INT_PTR CDialog::DoModal(HWND parent) {
    CreationScope scope(this);
    CCenterNextWindow centre(parent ? GetAncestor(parent, GA_ROOT) : nullptr);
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
