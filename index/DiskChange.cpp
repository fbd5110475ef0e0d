// A second program may write the same index (tolva-cli, another copy of this program): the
// document notes the file's size, time and a hash whenever it reads or writes it, and a save over
// a file that changed since asks first instead of silently overwriting the other program's work.
#include "framework/MessageBox.h"
#include "framework/SafeSave.h"
#include "framework/View.h"
#include "index/TolvaDoc.h"
#include "index/Win32FileSystem.h"

void CTolvaDoc::RememberDiskState(const std::string& path) {
    m_strStampedPath = path.empty() ? std::string() : FullPathName(path);
    m_diskStamp = path.empty() ? FileStamp{} : Win32FileSystem().Stamp(m_strStampedPath);
}

bool CTolvaDoc::ConfirmSaveOverChangedFile(const std::string& path) {
    const std::string target = FullPathName(path);
    if (m_strStampedPath.empty() || lstrcmpiA(target.c_str(), m_strStampedPath.c_str()) != 0) return true;
    // A file gone, or one held so that it cannot be read, is not another program's index to keep:
    // the save itself says what stops it.
    const FileStamp now = Win32FileSystem().Stamp(target);
    if (!now.exists || now == m_diskStamp) return true;
    const std::string question = target +
                                 "\nhas been changed by another program since it was opened or saved here.\n\n"
                                 "Yes: overwrite it with the index shown here.\n"
                                 "No: reload it from the disk (the changes made here are lost).\n"
                                 "Cancel: leave it as it is and do not save now.";
    switch (ShowMessageBox(nullptr, question.c_str(), MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES:
        return true;
    case IDNO:
        // The file as it is now; the view shows it afresh.
        if (OnOpenDocument(target.c_str()) && m_pView) m_pView->OnInitialUpdate();
        return false;
    default:
        return false;
    }
}
