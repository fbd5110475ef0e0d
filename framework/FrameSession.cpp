// The end of the Windows session as the frame sees it. The system asks every top-level window
// first (WM_QUERYENDSESSION) and tells it the outcome afterwards (WM_ENDSESSION); once that
// returns with the session ending, the process may be ended at any moment.
#include "framework/Document.h"
#include "framework/Frame.h"

// "Save changes to ...?" as for a close: Cancel, or a save that fails, refuses the end.
bool CFrameWnd::OnQueryEndSession() {
    return !m_pDocument || m_pDocument->SaveModified();
}

// The user has answered already: close without asking again, so the message loop ends and
// the program exits on its own. When the end was refused somewhere, everything stays.
void CFrameWnd::OnEndSession(bool ending) {
    if (ending) ::DestroyWindow(m_hWnd);
}
