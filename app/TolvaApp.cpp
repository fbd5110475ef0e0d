#include "app/TolvaApp.h"
#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "framework/DocTemplate.h"
#include "index/GameLocation.h"
#include "index/TolvaDoc.h"
#include "index/TolvaView.h"
#include "res/resource.h"

std::string CTolvaApp::StartupIndexFile() {
    return StartupIndexPath(ReadGameLocation());
}

bool CTolvaApp::InitInstance() {
    SetRegistryKey("Quillmark Labs");
    LoadStdProfileSettings(4);
    AddDocTemplate(new CSingleDocTemplate(
        IDR_MAINFRAME, [] { return new CTolvaDoc; }, [] { return new CMainFrame; }, [] { return new CTolvaView; }));
    EnableShellOpen();
    RegisterShellFileTypes(true);

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew) {
        cmdInfo.m_nShellCommand = CCommandLineInfo::FileOpen;
        cmdInfo.m_strFileName = StartupIndexFile();
    }
    if (!ProcessShellCommand(cmdInfo)) return false;

    ShowWindow(m_pMainWnd->m_hWnd, SW_SHOW);
    UpdateWindow(m_pMainWnd->m_hWnd);
    DragAcceptFiles(m_pMainWnd->m_hWnd, TRUE);
    return true;
}

bool CTolvaApp::OnCmdMsg(UINT id, CCmdUI* pUI) {
    static const CommandEntry<CTolvaApp> kCommands[] = {
        {0xE140, &CTolvaApp::OnAppAbout, nullptr},
        {0xE100, &CTolvaApp::OnFileNew, nullptr},
        {0xE101, &CTolvaApp::OnFileOpen, nullptr},
    };
    return DispatchCommand(*this, kCommands, id, pUI) || CWinApp::OnCmdMsg(id, pUI);
}

void CTolvaApp::OnAppAbout() {
    CAboutDlg about;
    about.DoModal(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr);
}
