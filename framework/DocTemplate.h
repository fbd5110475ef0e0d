#pragma once
// Ties one document, one frame and one view together for a single-document program. The
// three are created once, with the first document, and reused for every file opened after.
#include <functional>
#include <memory>
#include <string>
#include <windows.h>

class CDocument;
class CFrameWnd;
class CView;

class CSingleDocTemplate {
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    CSingleDocTemplate(UINT resourceId, std::function<CDocument*()> makeDocument, std::function<CFrameWnd*()> makeFrame,
                       std::function<CView*()> makeView);
    ~CSingleDocTemplate();
    CSingleDocTemplate(const CSingleDocTemplate&) = delete;
    CSingleDocTemplate& operator=(const CSingleDocTemplate&) = delete;

    UINT GetResourceId() const { return m_nResourceId; }
    std::string GetDocString(DocStringIndex index) const;

    // Opens path into the one document (path == nullptr: a new document). Creates document, frame
    // and view on first use. Answers the document, or nullptr when the open failed or was cancelled.
    // With `failure`, the message of a failed open is put there instead of being shown.
    CDocument* OpenDocumentFile(const char* path, std::string* failure = nullptr);
    // Shows an untitled, empty document (creating document, frame and view on first use).
    CDocument* OpenEmptyDocument();
    CDocument* GetDocument() const { return m_pDocument.get(); }
    CFrameWnd* GetFrame() const { return m_pFrame; }

    // Called by the frame when its window is gone.
    void OnFrameDestroyed();
    CView* CreateView() const { return m_makeView(); }

private:
    // Makes the document and the frame where they do not exist yet; false when the frame fails.
    bool Prepare(bool& frameIsNew);
    bool CreateFrame();
    void DestroyNewFrame();

    UINT m_nResourceId;
    std::string m_strDocStrings;
    std::function<CDocument*()> m_makeDocument;
    std::function<CFrameWnd*()> m_makeFrame;
    std::function<CView*()> m_makeView;
    std::unique_ptr<CDocument> m_pDocument;
    CFrameWnd* m_pFrame = nullptr;  // owns itself: deleted after its window is destroyed
};
