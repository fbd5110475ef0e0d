/*
 * Shows the common open and save dialogs for the document template or for another kind of file,
 * owned by the main window and centred on it. PromptForFileName and PromptForSaveName both go
 * through PromptWithFilter. On a save, the overwrite question comes from ConfirmOverwrite through
 * ShowMessageBox rather than from the dialog, and a No reopens the dialog.
 */
#include "framework/FileDialogs.h"
#include "framework/App.h"
#include "framework/CenterOnOwner.h"
#include "framework/DocTemplate.h"
#include "framework/MessageBox.h"
#include <commdlg.h>
#include <vector>

namespace {

bool PromptWithFilter(const std::string& filterName, const std::string& extension, bool open,
                      const std::string& initialName, std::string& chosen, const std::string& initialFolder) {
    // "Name\0*.idx\0All Files (*.*)\0*.*\0\0"
    std::string filter;
    // The named entry is added only when both name and extension are given; with ".idx" it adds
    // the name, a NUL, "*.idx" and a NUL. The double NUL after "*.*" ends the list.
    if (!filterName.empty() && !extension.empty()) filter += filterName + '\0' + "*" + extension + '\0';
    filter += std::string("All Files (*.*)") + '\0' + "*.*" + '\0' + '\0';

    // The buffer is zero-filled and at most size - 1 characters are copied, so the name stays
    // NUL-terminated; a longer initial name is cut short. An open dialog starts with an empty
    // name.
    std::vector<char> file(MAX_PATH * 2, '\0');
    if (!open) initialName.copy(file.data(), file.size() - 1);

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    CWinApp* app = CWinApp::Current();
    ofn.hwndOwner = (app && app->m_pMainWnd) ? app->m_pMainWnd->m_hWnd : nullptr;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    // This skips the leading character, so ".csv" is passed as "csv" and is added to a typed name
    // that has no extension.
    ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str() + 1;
    ofn.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    // The overwrite question is asked by us after the dialog, so that it carries the program's
    // caption like every other question; No goes back to the dialog.
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (open ? OFN_FILEMUSTEXIST : 0);
    // After a No to the overwrite question, the dialog reopens with the buffer still holding the
    // name just chosen.
    for (;;) {
        BOOL ok;
        {
            CCenterNextWindow centre(ofn.hwndOwner);
            ok = open ? GetOpenFileNameA(&ofn) : GetSaveFileNameA(&ofn);
        }
        // Cancel, or a dialog that fails, leaves chosen as it was.
        if (!ok) return false;
        chosen = file.data();
        if (open || ConfirmOverwrite(chosen)) return true;
    }
}

}  // namespace

bool PromptForFileName(const CSingleDocTemplate& tmpl, bool open, const std::string& initialName, std::string& chosen,
                       const std::string& initialFolder) {
    return PromptWithFilter(tmpl.GetDocString(CSingleDocTemplate::filterName),
                            tmpl.GetDocString(CSingleDocTemplate::filterExt),  // ".idx"
                            open, initialName, chosen, initialFolder);
}

bool PromptForSaveName(const std::string& filterName, const std::string& extension, const std::string& initialName,
                       const std::string& initialFolder, std::string& chosen) {
    return PromptWithFilter(filterName, extension, false, initialName, chosen, initialFolder);
}

bool ConfirmOverwrite(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A missing path or a directory needs no question, so the answer is yes.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    const std::string question = path + " already exists.\nDo you want to replace it?";
    return ShowMessageBox(nullptr, question.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}
