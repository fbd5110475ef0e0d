/*
 * Implements a document's file life cycle. Open reads through a loading archive into Serialize,
 * save hands the same Serialize to SaveFileSafely, and close empties the contents. Save and Save
 * As both end in DoSave, which asks for a name when untitled and records the path only after the
 * write succeeds. SaveModified is the check the template runs before replacing the document.
 */
#include "framework/Document.h"
#include "framework/App.h"
#include "framework/Archive.h"
#include "framework/DocTemplate.h"
#include "framework/FileDialogs.h"
#include "framework/FileErrors.h"
#include "framework/MessageBox.h"
#include "framework/SafeSave.h"
#include "framework/View.h"
#include "framework/Handles.h"

void CDocument::SetPathName(const std::string& path, bool addToRecentFiles) {
    m_strPathName = FullPathName(path);
    if (addToRecentFiles && CWinApp::Current()) CWinApp::Current()->AddToRecentFileList(m_strPathName);
}

std::string CDocument::GetTitle() const {
    if (m_strPathName.empty())
        return m_pDocTemplate ? m_pDocTemplate->GetDocString(CSingleDocTemplate::fileNewName) : std::string();
    // Example: "C:\dir\a.idx" gives "a.idx"; a path with no separator is its own title.
    size_t slash = m_strPathName.find_last_of("\\/");
    return slash == std::string::npos ? m_strPathName : m_strPathName.substr(slash + 1);
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnEmptyDocument() {
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

void CDocument::ReportOpenFailure(const std::string& message) {
    // The template sets this only during an open, so its caller receives the message and no box
    // appears.
    if (m_pOpenFailure) *m_pOpenFailure = message;
    else ShowMessageBox(nullptr, message.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

bool CDocument::OnOpenDocument(const char* path) {
    // Sharing read and write lets the open succeed while another handle has the file open for
    // writing.
    UniqueFile file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        ReportOpenFailure(DescribeOpenFailure(path, GetLastError()));
        return false;
    }
    CArchive archive(file.Get(), CArchive::load);
    Serialize(archive);
    // A read error or content that Serialize marked as failed is reported with the archive's error
    // code. The path is not set here; the template sets it after success.
    if (archive.Failed()) {
        ReportOpenFailure(DescribeOpenFailure(path, archive.LastError()));
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const char* path) {
    DWORD error = SaveFileSafely(path, [this](CArchive& ar) { Serialize(ar); });
    if (error != ERROR_SUCCESS) {
        ShowMessageBox(nullptr, DescribeSaveFailure(path, error).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void CDocument::OnCloseDocument() {
    DeleteContents();
}

bool CDocument::SaveModified() {
    // Committing the view's pending edit first lets an edit still in progress set the modified
    // flag before it is tested.
    if (m_pView) m_pView->CommitPendingEdit();
    if (!IsModified()) return true;
    std::string prompt = "Save changes to " + GetTitle() + "?";
    switch (ShowMessageBox(nullptr, prompt.c_str(), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return false;
    case IDYES:
        return DoSave(m_strPathName);
    // No: the changes are discarded and the caller goes on.
    default:
        return true;
    }
}

bool CDocument::DoSave(const std::string& path) {
    if (m_pView) m_pView->CommitPendingEdit();
    std::string target = path;
    if (target.empty()) {
        // An untitled document asks for a name first. Cancelling that dialog answers false, as
        // does a failed save, and SaveModified then stops its caller.
        if (!m_pDocTemplate || !PromptForFileName(*m_pDocTemplate, false, GetTitle(), target)) return false;
    }
    if (!OnSaveDocument(target.c_str())) return false;
    // The path is recorded only after the save succeeds, so a failed Save As keeps the old name;
    // SetPathName also adds the file to the recent list.
    SetPathName(target);
    if (m_pView) m_pView->OnDocumentSaved(m_strPathName);
    return true;
}

void CDocument::OnFileSave() {
    if (CanSave()) DoSave(m_strPathName);
}

void CDocument::OnFileSaveAs() {
    if (CanSave()) DoSave(std::string());
}

void CDocument::OnUpdateFileSave(CCmdUI& ui) {
    ui.Enable(CanSave());
}

bool CDocument::OnCmdMsg(UINT id, CCmdUI* pUI) {
    // Both rows share OnUpdateFileSave, so both commands are disabled exactly when CanSave is
    // false. The handlers check CanSave again for commands that arrive regardless of their state.
    static const CommandEntry<CDocument> kCommands[] = {
        {0xE103, &CDocument::OnFileSave, &CDocument::OnUpdateFileSave},
        {0xE104, &CDocument::OnFileSaveAs, &CDocument::OnUpdateFileSave},
    };
    return DispatchCommand(*this, kCommands, id, pUI);
}
