/*
 * Sets up the application and chooses the index it starts with. InitInstance registers the single
 * document template and parses the command line; when no file was named, it locates the game and
 * turns the command into opening the index found for it, with a text saying where that came from.
 * OpenStartupIndex then opens the file or reports why not and falls back to an empty document.
 * Commands go first to this object's table, then to the print commands, then to the base
 * application.
 */
#include "app/TolvaApp.h"
#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "framework/DocTemplate.h"
#include "framework/MessageBox.h"
#include "framework/SafeSave.h"
#include "index/GameLocation.h"
#include "index/TolvaDoc.h"
#include "index/TolvaView.h"
#include "res/resource.h"

namespace {

const char kSetupKeyName[] =
    "the game's setup key (HKEY_LOCAL_MACHINE\\Software\\Fish Technology Group\\RollerCoaster Tycoon Setup)";
const char kCommandLineOrigin[] = "The file was named on the command line.";
const char kWhatNow[] = "An empty index is shown instead. Use File > Open to open the game's sc.idx.";

}  // namespace

std::string CTolvaApp::StartupIndexOrigin(const GameLocation& game) {
    // Three cases by how far the search got: the setup key named a folder, a store search found
    // one, or neither, and then the current folder was tried.
    if (game.pathFound)
        return std::string("This is the game's index in the folder that ") + kSetupKeyName + " names: " + game.path +
               ".";
    const std::string why = game.keyFound ? std::string(kSetupKeyName) + " has no \"Path\" value"
                                          : std::string(kSetupKeyName) + " was not found in the registry";
    if (!game.storeFolder.empty())
        return "This is the game's index found in " + game.storeWhere + ", looked for there because " + why + ".";
    std::string origin = "The index was looked for in the current folder, because " + why + ".";
    // The list of searched places is added only when a store search ran.
    if (game.searchedStores) origin += "\n\n" + PlacesLookedText(game.placesLooked);
    return origin;
}

std::string CTolvaApp::PlacesLookedText(const std::vector<std::string>& places) {
    const size_t kShown = 12;  // a long list of libraries or games would not fit on the screen
    std::string text = "The game was not found in these places either:";
    for (size_t i = 0; i < places.size() && i < kShown; ++i) text += "\n- " + places[i];
    // Example: 15 places show the first 12 and then "- and 3 more".
    if (places.size() > kShown) text += "\n- and " + std::to_string(places.size() - kShown) + " more";
    return text;
}

bool CTolvaApp::OpenStartupIndex(const std::string& path, const std::string& origin) {
    CSingleDocTemplate* tmpl = GetDocTemplate();
    std::string failure;
    if (tmpl->OpenDocumentFile(FullPathName(path).c_str(), &failure)) return true;
    if (failure.empty()) return false;  // no window could be made: nothing to show
    // The reason for the failure, where the file came from and what to do next, separated by blank
    // lines.
    const std::string message = failure + "\n\n" + origin + "\n\n" + kWhatNow;
    ShowMessageBox(nullptr, message.c_str(), MB_OK | MB_ICONEXCLAMATION);
    // The start still succeeds here, on an empty untitled index, when that can be made.
    return tmpl->OpenEmptyDocument() != nullptr;
}

std::string CTolvaApp::OpenDialogFolder() const {
    std::string folder = CWinApp::OpenDialogFolder();
    // A folder the base class already has wins; the game's scenario folder is only the fallback,
    // and an empty string when the game was not located at all.
    if (!folder.empty()) return folder;
    const GameLocation game = LocateGame();
    return game.pathFound || !game.storeFolder.empty() ? ScenarioDirectory(game) : std::string();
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
    std::string origin = kCommandLineOrigin;
    // Only a plain start, with no file named, looks for the game; a named file keeps
    // kCommandLineOrigin as its explanation.
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew) {
        const GameLocation game = LocateGame();
        cmdInfo.m_nShellCommand = CCommandLineInfo::FileOpen;
        cmdInfo.m_strFileName = StartupIndexPath(game);
        origin = StartupIndexOrigin(game);
    }
    // Every shell command except opening a file goes to the base processing unchanged.
    if (cmdInfo.m_nShellCommand != CCommandLineInfo::FileOpen) return ProcessShellCommand(cmdInfo);
    if (!OpenStartupIndex(cmdInfo.m_strFileName, origin)) return false;

    ShowWindow(m_pMainWnd->m_hWnd, SW_SHOW);
    UpdateWindow(m_pMainWnd->m_hWnd);
    // Files dropped on the main window are accepted from here on.
    DragAcceptFiles(m_pMainWnd->m_hWnd, TRUE);
    return true;
}

bool CTolvaApp::OnCmdMsg(UINT id, CCmdUI* pUI) {
    static const CommandEntry<CTolvaApp> kCommands[] = {
        {0xE140, &CTolvaApp::OnAppAbout, nullptr},
        {0xE100, &CTolvaApp::OnFileNew, nullptr},
        {0xE101, &CTolvaApp::OnFileOpen, nullptr},
    };
    // The order decides which handler wins for an id that more than one of them knows.
    return DispatchCommand(*this, kCommands, id, pUI) || m_printCommands.OnCmdMsg(id, pUI) ||
           CWinApp::OnCmdMsg(id, pUI);
}

void CTolvaApp::OnAppAbout() {
    CAboutDlg about;
    // With no main window the dialog has no owner.
    about.DoModal(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr);
}
