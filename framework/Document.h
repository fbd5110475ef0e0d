#pragma once
// A document: the data of one open file, its path and its modified flag. It holds no window;
// the template connects it to its view.
#include "framework/CmdTarget.h"
#include <string>

class CArchive;
class CView;
class CSingleDocTemplate;

class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path, bool addToRecentFiles = true);
    // The name shown to the user: the file's name, or the template's new-file name.
    std::string GetTitle() const;

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    virtual void Serialize(CArchive& ar) { (void)ar; }
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const char* path);
    // Becomes an untitled document with nothing in it, as if no file had ever been opened.
    virtual bool OnEmptyDocument();
    virtual bool OnSaveDocument(const char* path);
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}

    // Asks "Save changes to ...?" when modified; false means the user cancelled or the save failed.
    virtual bool SaveModified();
    // Saves to path, or asks for a name first when path is empty.
    bool DoSave(const std::string& path);

    // Save and Save As have nothing to write while the document is untitled and unchanged: an
    // empty index must not replace a real one by a slip.
    bool CanSave() const { return !m_strPathName.empty() || m_bModified; }
    void OnFileSave();
    void OnFileSaveAs();
    void OnUpdateFileSave(CCmdUI& ui);
    bool OnCmdMsg(UINT id, CCmdUI* pUI) override;

    CView* m_pView = nullptr;
    CSingleDocTemplate* m_pDocTemplate = nullptr;
    // While set, a failed open stores its message here instead of showing it.
    std::string* m_pOpenFailure = nullptr;

protected:
    void ReportOpenFailure(const std::string& message);

private:
    std::string m_strPathName;
    bool m_bModified = false;
};
