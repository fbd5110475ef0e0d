#pragma once
// The application object: start-up, the message loop, the registry profile with its recent-file
// list, the document template and the application-wide commands (New, Open, recent files).
#include "framework/CmdTarget.h"
#include "framework/Frame.h"
#include "framework/Handles.h"
#include "framework/RecentFileList.h"
#include <memory>
#include <string>

class CDocument;
class CSingleDocTemplate;

struct CCommandLineInfo {
    enum Command { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, FileNothing };
    Command m_nShellCommand = FileNew;
    std::string m_strFileName;
};

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    static CWinApp* Current();
    // The program's name for message box captions.
    static const char* AppTitle();

    virtual bool InitInstance() { return true; }
    virtual int ExitInstance() { return 0; }
    // The message loop; answers the exit code.
    int Run();
    virtual bool PreTranslateMessage(MSG* msg);
    // Idle work: refreshes command states. Answers true while more idle work remains.
    virtual bool OnIdle(long count);

    // Registry profile: HKCU\Software\<company>\<application>\<section>.
    void SetRegistryKey(const char* company);
    void LoadStdProfileSettings(unsigned maxRecentFiles = 4);
    std::string GetProfileString(const char* section, const char* entry, const char* fallback = "") const;
    // Virtual so that a test can make a write fail; null value deletes the entry.
    virtual bool WriteProfileString(const char* section, const char* entry, const char* value);
    std::string GetAppRegistryPath() const;

    void AddToRecentFileList(const std::string& path);
    CRecentFileList* GetRecentFileList() { return m_pRecentFileList.get(); }

    void AddDocTemplate(CSingleDocTemplate* tmpl);
    CSingleDocTemplate* GetDocTemplate() const { return m_pDocTemplate.get(); }
    CDocument* OpenDocumentFile(const char* path);

    void ParseCommandLine(CCommandLineInfo& info) const;
    void ParseCommandLine(CCommandLineInfo& info, int argc, char** argv) const;
    bool ProcessShellCommand(const CCommandLineInfo& info);
    void EnableShellOpen() {}
    // Registers the document type with the shell (".idx" → file type id and name, open and print).
    void RegisterShellFileTypes(bool compatibility = false) const;

    void OnFileNew();
    void OnFileOpen();
    // The folder File > Open starts in: the open document's folder, or none.
    virtual std::string OpenDialogFolder() const;
    bool OnCmdMsg(UINT id, CCmdUI* pUI) override;

    HINSTANCE m_hInstance = nullptr;
    CFrameWnd* m_pMainWnd = nullptr;
    std::string m_strAppName;
    std::string m_strRegistryKey;

private:
    void WaitForWork();
    UniqueRegKey OpenProfileSection(const char* section, bool forWriting) const;
    void OnOpenRecentFile(UINT id);

    std::unique_ptr<CSingleDocTemplate> m_pDocTemplate;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
};

// The program's entry: runs the one application object.
int RunApplication(HINSTANCE instance);
