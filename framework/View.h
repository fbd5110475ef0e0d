#pragma once
// A view shows its document inside the frame; a form view is built from a dialog template.
#include "framework/Wnd.h"
#include <string>

class CDocument;
class CDataExchange;

class CView : public CWnd {
public:
    CDocument* GetDocument() const { return m_pDocument; }
    void SetDocument(CDocument* doc) { m_pDocument = doc; }

    // Creates the view's window as a child of the frame.
    virtual bool CreateView(HWND parent, UINT id) = 0;
    // After every open, and once at start.
    virtual void OnInitialUpdate() {}
    // Sizes the frame for the view when the frame first shows.
    virtual void FitParentOnFirstShow() {}
    // After the document was saved to path; the default names the file in the status bar.
    virtual void OnDocumentSaved(const std::string& path);
    // Something the document wants the user to know in passing; the default puts it in the
    // status bar, where it stays until the next prompt replaces it.
    virtual void OnDocumentNotice(const std::string& text);
    // Idle work of the view, and a handle whose signal is worth waking the idle loop for.
    virtual void OnIdle() {}
    virtual HANDLE IdleWaitHandle() const { return nullptr; }
    // Input the view holds but has not handed to the document yet (an open edit) reaches it now;
    // called before the document is saved or replaced.
    virtual void CommitPendingEdit() {}

    bool OnCmdMsg(UINT id, CCmdUI* pUI) override;

protected:
    CDocument* m_pDocument = nullptr;
};

class CFormView : public CView {
public:
    explicit CFormView(UINT templateId) : m_nTemplateId(templateId) {}

    bool CreateView(HWND parent, UINT id) override;
    void OnInitialUpdate() override;
    // The frame first shows big enough for the whole form, as far as the screen allows.
    void FitParentOnFirstShow() override { ResizeParentToFit(false); }

    // Moves data between the form's controls and their objects.
    virtual void DoDataExchange(CDataExchange* pDX) { (void)pDX; }
    bool UpdateData(bool saveAndValidate = true);

    // Makes the parent frame just big enough for the form; with shrinkOnly it never grows.
    void ResizeParentToFit(bool shrinkOnly = true);
    // The form's size as its template made it.
    SIZE GetFormSize() const { return m_formSize; }

    // Dialog navigation for the form's controls (Tab, Enter, Escape, arrows), after the
    // accelerators of the frames around it.
    bool PreTranslateMessage(MSG* msg) override;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
    UINT m_nTemplateId;
    SIZE m_formSize{};
};
