/*
 * Provides the application object. A single instance registers itself on construction. Its message
 * loop runs idle work between messages and offers each message to the target window and its
 * ancestors before the main window. Per-user settings live under a registry key built from the
 * company and application names, and a recent-file list is kept in those settings. The object also
 * handles shell commands and registers the file type. RunApplication ties these together: it needs
 * an application object constructed beforehand, then calls InitInstance and either Run or
 * ExitInstance. The one document template is owned here and opens every document.
 */
#include "framework/App.h"
#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/FileDialogs.h"
#include "framework/Handles.h"
#include "framework/RegistryText.h"
#include "framework/Resources.h"
#include "framework/SafeSave.h"
#include <commctrl.h>
#include <cstdlib>

namespace {

// Set by the constructor and read by Current and AppTitle, so the most recently constructed
// application is the current one.
CWinApp* g_app = nullptr;

// An extension may be taken when no program has it: no key, no default value, an empty one, or
// ours already. A value that cannot be read as a short text belongs to somebody else.
bool ExtensionIsFree(const std::string& ext, const std::string& ourId) {
    HKEY raw = nullptr;
    // No key at all means the extension is free.
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ext.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS) return true;
    UniqueRegKey key(raw);
    char buffer[256];
    DWORD type = 0;
    const LONG status = ReadRegistryText(key.Get(), nullptr, buffer, sizeof buffer, type);
    // A key without a default value also counts as free.
    if (status == ERROR_FILE_NOT_FOUND) return true;
    // A failed read, or a value that is not text, means another program owns the extension.
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
    // The extension is free only when the value is empty or already names our type id.
    return buffer[0] == '\0' || ourId == buffer;
}

const UINT kAppTitleStringId = 0xE000;

}  // namespace

CWinApp::CWinApp() {
    g_app = this;
}

CWinApp::~CWinApp() {
    // The pointer is cleared only when this is still the current app, so destroying an older
    // object keeps a newer one current.
    if (g_app == this) g_app = nullptr;
}

CWinApp* CWinApp::Current() {
    return g_app;
}

const char* CWinApp::AppTitle() {
    // Returns empty text, never a null pointer, when there is no app or no name yet.
    return (g_app && !g_app->m_strAppName.empty()) ? g_app->m_strAppName.c_str() : "";
}

int CWinApp::Run() {
    MSG msg;
    long idleCount = 0;
    for (;;) {
        // Idle work runs while the queue is empty, with a count that rises on each pass. When
        // OnIdle has nothing more to do, the loop sleeps and the count restarts at 0.
        while (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) {
                WaitForWork();
                idleCount = 0;
            }
        }
        // GetMessageA returns zero for WM_QUIT, which ends the loop.
        if (!GetMessageA(&msg, nullptr, 0, 0)) break;
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    int code = ExitInstance();
    // A nonzero ExitInstance result wins over the WM_QUIT code.
    return code ? code : static_cast<int>(msg.wParam);
}

// Sleeps until a message arrives or the main window's idle handle is signalled; either way the
// next idle pass sees what happened.
void CWinApp::WaitForWork() {
    // Without a main window or its handle, plain WaitMessage sleeps until a message arrives.
    HANDLE handle = m_pMainWnd && m_pMainWnd->m_hWnd ? m_pMainWnd->IdleWaitHandle() : nullptr;
    if (handle) MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT);
    else WaitMessage();
}

bool CWinApp::PreTranslateMessage(MSG* msg) {
    // The window the message is for sees it first, then its parents out to the main window.
    HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    // The walk stops at the main window, so the main window is offered the message once, after its
    // descendants. Only windows with a permanent object take part.
    for (HWND hwnd = msg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
        if (hwnd == main) break;
        CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
        if (wnd && wnd->PreTranslateMessage(msg)) return true;
    }
    return main && m_pMainWnd->PreTranslateMessage(msg);
}

bool CWinApp::OnIdle(long count) {
    // Only the first pass after waking updates the main window. Returning false sends the loop
    // back to sleep afterwards.
    if (count == 0 && m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->OnIdleUpdate();
    return false;
}

std::string CWinApp::GetAppRegistryPath() const {
    // Without a registry key no path is built, so profile reads return their fallback and writes
    // fail. Key "K" with name "A" gives "Software\K\A".
    if (m_strRegistryKey.empty()) return {};
    return "Software\\" + m_strRegistryKey + "\\" + m_strAppName;
}

void CWinApp::SetRegistryKey(const char* company) {
    m_strRegistryKey = company ? company : "";
}

UniqueRegKey CWinApp::OpenProfileSection(const char* section, bool forWriting) const {
    const std::string keyPath = GetAppRegistryPath();
    HKEY raw = nullptr;
    if (keyPath.empty()) return UniqueRegKey();
    const std::string sectionPath = keyPath + "\\" + section;
    // Writing creates the section key if needed; reading only opens an existing one.
    LONG status = forWriting ? RegCreateKeyExA(HKEY_CURRENT_USER, sectionPath.c_str(), 0, nullptr, 0, KEY_WRITE,
                                               nullptr, &raw, nullptr)
                             : RegOpenKeyExA(HKEY_CURRENT_USER, sectionPath.c_str(), 0, KEY_READ, &raw);
    return UniqueRegKey(status == ERROR_SUCCESS ? raw : nullptr);
}

std::string CWinApp::GetProfileString(const char* section, const char* entry, const char* fallback) const {
    UniqueRegKey key = OpenProfileSection(section, false);
    if (!key) return fallback;
    char buffer[1024];
    DWORD type = 0;
    // A missing value, a failed read or a non-text type all give the fallback.
    if (ReadRegistryText(key.Get(), entry, buffer, sizeof buffer, type) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return fallback;
    return buffer;
}

bool CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
    UniqueRegKey key = OpenProfileSection(section, true);
    if (!key) return false;
    // A null value deletes the entry instead of writing one.
    if (!value) return RegDeleteValueA(key.Get(), entry) == ERROR_SUCCESS;
    // The size counts the terminating zero.
    return RegSetValueExA(key.Get(), entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          static_cast<DWORD>(strlen(value) + 1)) == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(unsigned maxRecentFiles) {
    // The entries are read at once. Until this runs there is no list, and recent-file calls do
    // nothing.
    m_pRecentFileList = std::make_unique<CRecentFileList>("Recent File List", "File%u", maxRecentFiles);
    m_pRecentFileList->ReadList(*this);
}

void CWinApp::AddToRecentFileList(const std::string& path) {
    if (!m_pRecentFileList) return;
    m_pRecentFileList->Add(path);
    // Every addition is written back immediately.
    m_pRecentFileList->WriteList(*this);
}

void CWinApp::AddDocTemplate(CSingleDocTemplate* tmpl) {
    // Takes ownership of the template and drops any earlier one.
    m_pDocTemplate.reset(tmpl);
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
    return m_pDocTemplate ? m_pDocTemplate->OpenDocumentFile(path) : nullptr;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const {
    ParseCommandLine(info, __argc, __argv);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info, int argc, char** argv) const {
    // Flags start with '/' or '-', are matched case-insensitively, and unknown ones are skipped.
    // Only the first other argument becomes the file name, and it turns FileNew into FileOpen. "/p
    // a.idx" stays FilePrint with file a.idx.
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '/' || arg[0] == '-') {
            const char* flag = arg + 1;
            if (!lstrcmpiA(flag, "p")) info.m_nShellCommand = CCommandLineInfo::FilePrint;
            else if (!lstrcmpiA(flag, "pt")) info.m_nShellCommand = CCommandLineInfo::FilePrintTo;
            else if (!lstrcmpiA(flag, "dde")) info.m_nShellCommand = CCommandLineInfo::FileDDE;
            continue;
        }
        if (info.m_strFileName.empty()) {
            info.m_strFileName = arg;
            if (info.m_nShellCommand == CCommandLineInfo::FileNew) info.m_nShellCommand = CCommandLineInfo::FileOpen;
        }
    }
}

bool CWinApp::ProcessShellCommand(const CCommandLineInfo& info) {
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // A null path opens a new, empty document.
        return OpenDocumentFile(nullptr) != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName.c_str()) != nullptr;
    default:
        // Printing and DDE requests from the shell are not served; there is nothing to show.
        return false;
    }
}

void CWinApp::RegisterShellFileTypes(bool compatibility) const {
    if (!m_pDocTemplate) return;
    const std::string ext = m_pDocTemplate->GetDocString(CSingleDocTemplate::filterExt);
    const std::string id = m_pDocTemplate->GetDocString(CSingleDocTemplate::regFileTypeId);
    const std::string name = m_pDocTemplate->GetDocString(CSingleDocTemplate::regFileTypeName);
    if (ext.empty() || id.empty()) return;
    char module[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
    // A result equal to the buffer size means the path was truncated, so nothing is registered.
    if (n == 0 || n >= sizeof module) return;
    const std::string exe = std::string("\"") + module + "\"";

    auto setDefault = [](const std::string& key, const std::string& value) {
        HKEY raw = nullptr;
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &raw, nullptr) !=
            ERROR_SUCCESS)
            return;  // registration is a convenience; without rights the program still works
        UniqueRegKey k(raw);
        RegSetValueExA(k.Get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
    };
    setDefault(id, name);
    // The icon is the first one in the program file.
    setDefault(id + "\\DefaultIcon", std::string(module) + ",0");
    // %1 is the file the shell opens, quoted so that a path with spaces stays one argument.
    setDefault(id + "\\shell\\open\\command", exe + " \"%1\"");
    if (compatibility) {
        // These commands produce the /p and /pt flags that ParseCommandLine reads.
        setDefault(id + "\\shell\\print\\command", exe + " /p \"%1\"");
        setDefault(id + "\\shell\\printto\\command", exe + " /pt \"%1\" \"%2\" \"%3\" \"%4\"");
    }
    // Other programs use ".idx" files too: the extension is taken only while nobody else has it.
    if (ExtensionIsFree(ext, id)) setDefault(ext, id);
}

void CWinApp::OnFileNew() {
    OpenDocumentFile(nullptr);
}

std::string CWinApp::OpenDialogFolder() const {
    const CDocument* doc = m_pDocTemplate ? m_pDocTemplate->GetDocument() : nullptr;
    // Empty when no document is open.
    return doc ? FolderOf(doc->GetPathName()) : std::string();
}

void CWinApp::OnFileOpen() {
    if (!m_pDocTemplate) return;
    std::string path;
    if (PromptForFileName(*m_pDocTemplate, true, std::string(), path, OpenDialogFolder()))
        OpenDocumentFile(path.c_str());
}

void CWinApp::OnOpenRecentFile(UINT id) {
    // For ids below the first command the subtraction wraps to a large value, so those ids fail
    // the bounds check as well.
    size_t index = id - CRecentFileList::kFirstCommand;
    if (!m_pRecentFileList || index >= m_pRecentFileList->GetCount()) return;
    std::string path = (*m_pRecentFileList)[index];
    // The entry is dropped only when opening fails and the file is gone, so a file that exists but
    // would not open stays listed.
    if (!OpenDocumentFile(path.c_str()) && GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        m_pRecentFileList->Remove(index);
        m_pRecentFileList->WriteList(*this);
    }
}

bool CWinApp::OnCmdMsg(UINT id, CCmdUI* pUI) {
    if (m_pRecentFileList && m_pRecentFileList->OwnsCommand(id)) {
        // Commands past the list's length are disabled during updates. When executed they are not
        // claimed, so routing continues elsewhere.
        if (id - CRecentFileList::kFirstCommand >= m_pRecentFileList->GetCount()) {
            if (pUI) pUI->Enable(false);
            return pUI != nullptr;
        }
        if (pUI) pUI->Enable(true);
        else OnOpenRecentFile(id);
        return true;
    }
    return false;
}

int RunApplication(HINSTANCE instance) {
    CWinApp* app = CWinApp::Current();
    if (!app) return 1;
    app->m_hInstance = instance;
    // A name set before this call is kept; otherwise the name comes from the string resource.
    if (app->m_strAppName.empty()) app->m_strAppName = LoadResourceString(kAppTitleStringId);
    // Registers the common control classes, including the rebar and toolbar classes.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_COOL_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    if (!app->InitInstance()) {
        // A main window created before the failure is destroyed, and ExitInstance still runs to
        // supply the exit code.
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) ::DestroyWindow(app->m_pMainWnd->m_hWnd);
        return app->ExitInstance();
    }
    return app->Run();
}
