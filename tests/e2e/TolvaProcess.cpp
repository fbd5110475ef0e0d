/*
 * Starts tolva.exe with CreateProcessA and keeps its PROCESS_INFORMATION, which every other method
 * reads. Window searches filter the top-level windows by that process id and by class name. Waits
 * poll every 50 ms up to a limit, and message boxes and file dialogs are told apart by the control
 * ids they contain. Answers are posted as button clicks and are not sent, so the test never waits
 * on the other process. Start or StartFrom must succeed first; the destructor ends a process that
 * is still running and closes both handles.
 */
#include "tests/e2e/TolvaProcess.h"
#include "tests/support/TestSupport.h"
#include <vector>

namespace {

// Passed in and out of MatchWindow through the LPARAM; found stays nullptr when no window matches.
struct FindRequest {
    DWORD pid;
    const char* className;
    bool visibleOnly;
    HWND found;
};

// EnumWindows visits only top-level windows; the first one matching process, class and, if asked,
// visibility stops the walk.
BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM lp) {
    auto* request = reinterpret_cast<FindRequest*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    char cls[64] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    if (pid == request->pid && lstrcmpA(cls, request->className) == 0 && (!request->visibleOnly || IsWindowVisible(hwnd))) {
        request->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

TolvaProcess::~TolvaProcess() {
    // When the process was never started its handles are null, and nothing is done.
    if (m_info.hProcess) {
        if (Running()) {
            // Exit code 99, then up to 5 s for it to end before the handles are closed.
            TerminateProcess(m_info.hProcess, 99);
            WaitForSingleObject(m_info.hProcess, 5000);
        }
        CloseHandle(m_info.hProcess);
        CloseHandle(m_info.hThread);
    }
}

std::string TolvaProcess::ExePath() {
    // <build>\tests\e2e\e2e_tests.exe -> <build>\app\tolva.exe
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string path = self;
    // Each pass drops the last backslash and what follows it: the file name, then e2e, then tests.
    for (int i = 0; i < 3; ++i) path = path.substr(0, path.find_last_of('\\'));
    return path + "\\app\\tolva.exe";
}

bool TolvaProcess::Start(const std::string& arguments) {
    return StartFrom(ExePath(), std::string(), arguments);
}

bool TolvaProcess::StartFrom(const std::string& exePath, const std::string& workingFolder,
                             const std::string& arguments) {
    // The path is quoted so that spaces in it survive; arguments are appended as given, so callers
    // quote their own.
    std::string commandLine = "\"" + exePath + "\"" + (arguments.empty() ? "" : " " + arguments);
    // CreateProcessA may write into the command line, so it gets a writable, terminated copy.
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // nullptr lets the child inherit this process's current folder.
    const char* folder = workingFolder.empty() ? nullptr : workingFolder.c_str();
    testing_support::ParkPointer();  // not over the new window, where it would show a prompt
    // No handles are inherited; m_info is filled only when the call succeeds.
    return CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &m_info) != 0;
}

HWND TolvaProcess::FindWindowOfClass(const char* className, bool visibleOnly) const {
    FindRequest request{m_info.dwProcessId, className, visibleOnly, nullptr};
    EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&request));
    return request.found;
}

HWND TolvaProcess::WaitForMainWindow() {
    // Up to 300 tries 50 ms apart, about 15 s; a window found earlier skips the loop.
    for (int i = 0; i < 300 && !m_mainWindow; ++i) {
        m_mainWindow = FindWindowOfClass("TolvaMainFrame", true);
        if (!m_mainWindow) Sleep(50);
    }
    // Waits up to 10 s for the process to become idle for input, so that later keys and commands
    // reach a ready window.
    if (m_mainWindow) WaitForInputIdle(m_info.hProcess, 10000);
    return m_mainWindow;
}

HWND TolvaProcess::WaitForMessageBox(DWORD waitMs) const {
    // waited counts sleeps, not elapsed time; with waitMs 0 there is exactly one look.
    for (DWORD waited = 0;; waited += 50) {
        // Message boxes and file dialogs share this dialog class, so the control check below
        // decides which one this is.
        if (HWND box = FindWindowOfClass("#32770", true)) {
            if (GetDlgItem(box, 0xFFFF)) return box;  // a message box has its text in control 0xFFFF
        }
        if (waited >= waitMs) return nullptr;
        Sleep(50);
    }
}

HWND TolvaProcess::WaitForFileDialog(DWORD waitMs) const {
    const int kFileNameCombo = 0x47C;
    for (DWORD waited = 0;; waited += 50) {
        if (HWND dialog = FindWindowOfClass("#32770", true)) {
            if (GetDlgItem(dialog, kFileNameCombo)) return dialog;
        }
        if (waited >= waitMs) return nullptr;
        Sleep(50);
    }
}

std::string TolvaProcess::FileDialogFolder(HWND dialog) {
    const int kLookInCombo = 0x471;
    char text[MAX_PATH] = {};
    // The text is truncated to MAX_PATH - 1 characters; it is empty when the control is absent.
    GetDlgItemTextA(dialog, kLookInCombo, text, sizeof text);
    return text;
}

void TolvaProcess::ChooseFile(HWND dialog, const std::string& path) {
    const int kFileNameCombo = 0x47C;
    HWND combo = GetDlgItem(dialog, kFileNameCombo);
    // Text goes into the edit inside the combo when there is one, otherwise to the combo itself.
    HWND edit = FindWindowExA(combo, nullptr, "Edit", nullptr);
    SendMessageA(edit ? edit : combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    // Posted and not sent, so this returns before the dialog has acted on the OK.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

std::string TolvaProcess::MessageBoxText(HWND box) {
    char text[2048] = {};
    // At most 2047 characters are kept.
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    return text;
}

void TolvaProcess::Answer(HWND box, int button) {
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
}

std::string TolvaProcess::AnswerMessageBox(int button, DWORD waitMs) const {
    HWND box = WaitForMessageBox(waitMs);
    if (!box) return {};
    const std::string text = MessageBoxText(box);
    Answer(box, button);
    // Up to 2 s for the box to close; the text is returned even if it is still open.
    for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(20);
    return text;
}

int TolvaProcess::WaitForExit(DWORD waitMs) {
    // A timeout or a failed wait both give -1.
    if (WaitForSingleObject(m_info.hProcess, waitMs) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(m_info.hProcess, &code);
    return static_cast<int>(code);
}

bool TolvaProcess::Running() const {
    // A zero wait returns WAIT_TIMEOUT only while the process has not ended.
    return m_info.hProcess && WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT;
}
