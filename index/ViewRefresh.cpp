// Keeping the view current: View > Refresh, and a refresh of its own when the scenario folder
// changes, noticed through the platform's change notification from the message loop's idle time.
#include "index/TolvaView.h"

namespace {

const UINT_PTR kRefreshTimer = 1;
// Copying a handful of files changes the folder many times; one refresh follows the last change.
const UINT kRefreshDelayMs = 400;

}  // namespace

void CTolvaView::OnViewRefresh() {
    Refill();
}

void CTolvaView::WatchScenarioFolder() {
    if (m_folderWatch && m_strWatchedDir == m_strScenarioDir) return;
    m_strWatchedDir = m_strScenarioDir;
    m_folderWatch.Reset(FindFirstChangeNotificationA(
        m_strScenarioDir.c_str(), FALSE,
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE));
}

HANDLE CTolvaView::IdleWaitHandle() const {
    return m_folderWatch ? m_folderWatch.Get() : nullptr;
}

void CTolvaView::OnIdle() {
    if (!m_folderWatch || WaitForSingleObject(m_folderWatch.Get(), 0) != WAIT_OBJECT_0) return;
    // A watch that cannot be renewed stops, rather than waking the loop for ever.
    if (!FindNextChangeNotification(m_folderWatch.Get())) m_folderWatch.Reset();
    if (m_hWnd) SetTimer(m_hWnd, kRefreshTimer, kRefreshDelayMs, nullptr);
}

void CTolvaView::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) return;
    // Rows are not rebuilt under an open editor or a mouse action; the timer tries again.
    const bool busy = m_grid.m_hWnd && (GetDlgItem(m_grid.m_hWnd, CGridCtrl::kEditorId) ||
                                        m_grid.GetMouseMode() != CGridCtrl::MouseIdle);
    if (busy) return;
    KillTimer(m_hWnd, kRefreshTimer);
    Refill();
}
