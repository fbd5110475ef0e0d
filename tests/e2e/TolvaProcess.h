#pragma once
// Drives the real tolva.exe from another process: starts it, finds its windows, reads and
// answers its message boxes, and ends it if a test leaves it running.
#include "tests/support/TestSupport.h"
#include <windows.h>
#include <string>

class TolvaProcess {
public:
    TolvaProcess() = default;
    ~TolvaProcess();
    TolvaProcess(const TolvaProcess&) = delete;
    TolvaProcess& operator=(const TolvaProcess&) = delete;

    static std::string ExePath();
    bool Start(const std::string& arguments = std::string());
    // Starts another copy of the program, in a working folder of its own (empty: the test's).
    bool StartFrom(const std::string& exePath, const std::string& workingFolder,
                   const std::string& arguments = std::string());
    // The main window, once it shows (nullptr when it does not within the wait limit).
    HWND WaitForMainWindow();
    // The main window if it shows now, without waiting.
    HWND FindMainWindow() const { return FindWindowOfClass("TolvaMainFrame", true); }
    // A message box of the program, or nullptr when none shows within waitMs.
    HWND WaitForMessageBox(DWORD waitMs = 10000) const;
    static std::string MessageBoxText(HWND box);
    static void Answer(HWND box, int button);
    // The program's file dialog (Open or Save As), or nullptr when none shows within waitMs.
    HWND WaitForFileDialog(DWORD waitMs = 10000) const;
    // The name of the folder a file dialog shows.
    static std::string FileDialogFolder(HWND dialog);
    // Types a full path into a file dialog and confirms it.
    static void ChooseFile(HWND dialog, const std::string& path);
    // Waits for a message box, answers it and waits until it has gone; answers its text, or
    // nothing when no box showed.
    std::string AnswerMessageBox(int button, DWORD waitMs = 10000) const;
    // Waits for the program to end; answers its exit code, or -1 when it is still running.
    int WaitForExit(DWORD waitMs = 10000);
    bool Running() const;
    HWND MainWindow() const { return m_mainWindow; }
    DWORD Id() const { return m_info.dwProcessId; }
    HANDLE Handle() const { return m_info.hProcess; }

private:
    HWND FindWindowOfClass(const char* className, bool visibleOnly) const;
    PROCESS_INFORMATION m_info{};
    HWND m_mainWindow = nullptr;
};

using testing_support::PressKeys;
