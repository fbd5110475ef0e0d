/*
 * Creates and reuses the single document, frame and view. Each open first goes through Prepare,
 * which asks to save the current document or makes the first one, and makes the frame when none
 * exists. The document then loads, and on success the frame gets its initial update. A frame made
 * for an open that fails is destroyed again, while an existing frame survives a failed open. The
 * frame reports its own end through OnFrameDestroyed, which empties the document but keeps the
 * object for the next open.
 */
#include "framework/DocTemplate.h"
#include "framework/App.h"
#include "framework/Document.h"
#include "framework/Frame.h"
#include "framework/View.h"

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, std::function<CDocument*()> makeDocument,
                                       std::function<CFrameWnd*()> makeFrame, std::function<CView*()> makeView)
    : m_nResourceId(resourceId), m_makeDocument(std::move(makeDocument)), m_makeFrame(std::move(makeFrame)),
      m_makeView(std::move(makeView)) {
    char buffer[1024] = {};
    int n = LoadStringA(GetModuleHandleA(nullptr), resourceId, buffer, sizeof buffer);
    // A missing resource leaves the doc strings empty, so every GetDocString then answers an empty
    // string.
    m_strDocStrings.assign(buffer, n > 0 ? n : 0);
}

CSingleDocTemplate::~CSingleDocTemplate() {
    if (m_pFrame && m_pFrame->m_hWnd) ::DestroyWindow(m_pFrame->m_hWnd);
}

// Fields are separated by '\n': with "A\nB\nC", index 1 answers "B", and index 5 answers an empty
// string because the loop runs out of separators.
std::string CSingleDocTemplate::GetDocString(DocStringIndex index) const {
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = m_strDocStrings.find('\n', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    size_t end = m_strDocStrings.find('\n', start);
    return m_strDocStrings.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool CSingleDocTemplate::CreateFrame() {
    m_pFrame = m_makeFrame();
    if (!m_pFrame) return false;
    if (!m_pFrame->LoadFrame(*this, *m_pDocument)) {
        delete m_pFrame;  // LoadFrame failed before a window existed
        m_pFrame = nullptr;
        return false;
    }
    return true;
}

void CSingleDocTemplate::DestroyNewFrame() {
    // A frame made for an open that failed is not the program's end: it stops being the main
    // window first, so that its destruction does not quit the message loop.
    CWinApp* app = CWinApp::Current();
    if (app && app->m_pMainWnd == m_pFrame) app->m_pMainWnd = nullptr;
    if (m_pFrame && m_pFrame->m_hWnd) ::DestroyWindow(m_pFrame->m_hWnd);
    m_pFrame = nullptr;
}

void CSingleDocTemplate::OnFrameDestroyed() {
    m_pFrame = nullptr;
    if (m_pDocument) {
        // The document object stays owned here, so the next open reuses it with a new frame.
        m_pDocument->OnCloseDocument();
        m_pDocument->m_pView = nullptr;
    }
}

bool CSingleDocTemplate::Prepare(bool& frameIsNew) {
    frameIsNew = false;
    if (m_pDocument) {
        // A modified document prompts here; Cancel or a failed save stops the open before anything
        // is replaced.
        if (!m_pDocument->SaveModified()) return false;
    } else {
        m_pDocument.reset(m_makeDocument());
        m_pDocument->m_pDocTemplate = this;
    }
    if (!m_pFrame) {
        if (!CreateFrame()) return false;
        frameIsNew = true;
    }
    return true;
}

CDocument* CSingleDocTemplate::OpenEmptyDocument() {
    bool frameIsNew = false;
    if (!Prepare(frameIsNew)) return nullptr;
    if (!m_pDocument->OnEmptyDocument()) {
        if (frameIsNew) DestroyNewFrame();
        return nullptr;
    }
    m_pFrame->InitialUpdateFrame(frameIsNew);
    return m_pDocument.get();
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path, std::string* failure) {
    bool frameIsNew = false;
    if (!Prepare(frameIsNew)) return nullptr;

    // The failure target is set only around this call, so failures after it show message boxes
    // again.
    m_pDocument->m_pOpenFailure = failure;
    bool ok = path ? m_pDocument->OnOpenDocument(path) : m_pDocument->OnNewDocument();
    m_pDocument->m_pOpenFailure = nullptr;
    if (!ok) {
        if (frameIsNew) DestroyNewFrame();
        return nullptr;
    }
    // The path is set only after a successful open, which also adds it to the recent-file list.
    if (path) m_pDocument->SetPathName(path);
    m_pFrame->InitialUpdateFrame(frameIsNew);
    return m_pDocument.get();
}
