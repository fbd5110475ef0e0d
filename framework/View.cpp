/*
 * Views pass document events to their frame's status bar, and commands they decline to their
 * document. CFormView builds its window from a dialog template, keeps that window's first size and
 * uses it to size the parent frame. Its key handling lets the surrounding frames try their
 * accelerators before the dialog manager.
 */
#include "framework/View.h"
#include "framework/DataExchange.h"
#include "framework/Document.h"
#include "framework/Frame.h"

void CView::OnDocumentSaved(const std::string& path) {
    // Nothing is shown unless the parent is a CFrameWnd known to CWnd::FromHandlePermanent.
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(GetParent())))
        frame->ShowTransientMessage(("Saved " + path).c_str());
}

void CView::OnDocumentNotice(const std::string& text) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(GetParent())))
        frame->GetStatusBar().SetMessageText(text.c_str());
}

bool CView::OnCmdMsg(UINT id, CCmdUI* pUI) {
    // The document is asked only when the view's own handling declines and a document is set.
    return CWnd::OnCmdMsg(id, pUI) || (m_pDocument && m_pDocument->OnCmdMsg(id, pUI));
}

bool CFormView::CreateView(HWND parent, UINT id) {
    HWND hwnd;
    {
        CreationScope scope(this);
        hwnd = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_nTemplateId), parent,
                                  &CFormView::DialogProc, 0);
    }
    // Creation fails unless the returned handle is the one now held in m_hWnd.
    if (!hwnd || hwnd != m_hWnd) return false;
    SetWindowLongPtrA(hwnd, GWLP_ID, id);
    ShowWindow(hwnd, SW_SHOW);
    RECT rc;
    ::GetWindowRect(hwnd, &rc);
    // The size right after creation is the template's, kept for ResizeParentToFit.
    m_formSize = {rc.right - rc.left, rc.bottom - rc.top};
    return true;
}

bool CFormView::UpdateData(bool saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return true;
}

void CFormView::OnInitialUpdate() {
    UpdateData(false);
}

void CFormView::ResizeParentToFit(bool shrinkOnly) {
    HWND frame = GetParent();
    if (!frame) return;
    RECT viewRect, frameRect;
    ::GetWindowRect(m_hWnd, &viewRect);
    ::GetWindowRect(frame, &frameRect);
    // The frame's size less the view's current size is what the bars and borders take.
    int chromeW = (frameRect.right - frameRect.left) - (viewRect.right - viewRect.left);
    int chromeH = (frameRect.bottom - frameRect.top) - (viewRect.bottom - viewRect.top);
    // A 300 by 200 form whose view is now 300 by 180, in a 320 by 260 frame, asks for 320 by 280;
    // shrinkOnly cuts that to 320 by 260.
    int w = m_formSize.cx + chromeW, h = m_formSize.cy + chromeH;
    int curW = frameRect.right - frameRect.left, curH = frameRect.bottom - frameRect.top;
    if (shrinkOnly) {
        w = w < curW ? w : curW;
        h = h < curH ? h : curH;
    } else {
        RECT work{};
        // Growth is capped at the work area's size; the frame keeps its position.
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        w = w < work.right - work.left ? w : work.right - work.left;
        h = h < work.bottom - work.top ? h : work.bottom - work.top;
    }
    if (w != curW || h != curH) SetWindowPos(frame, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CFormView::PreTranslateMessage(MSG* msg) {
    // Only keyboard messages for the form or one of its controls are handled.
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return false;
    if (!m_hWnd || (msg->hwnd != m_hWnd && !IsChild(m_hWnd, msg->hwnd))) return false;
    // The dialog manager would take keys that are the frame's accelerators, so the frames go first.
    for (HWND hwnd = GetParent(); hwnd; hwnd = ::GetParent(hwnd)) {
        CWnd* frame = FromHandlePermanent(hwnd);
        if (frame && frame->PreTranslateMessage(msg)) return true;
    }
    // Each control's WM_GETDLGCODE answer decides which keys it keeps.
    return IsDialogMessageA(m_hWnd, msg) != FALSE;
}

bool CFormView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_ERASEBKGND) {
        RECT rc = GetClientRect();
        FillRect(reinterpret_cast<HDC>(wParam), &rc, GetSysColorBrush(COLOR_BTNFACE));
        // Answering 1 tells the system the background is erased.
        result = 1;
        return true;
    }
    return CView::OnMessage(message, wParam, lParam, result);
}
