// tolva.exe as a player runs it from the release zip: copied into a folder of its own and started
// there. It must write nothing into that folder; its settings go to the registry profile.
#include "framework/Handles.h"
#include "framework/RegistryText.h"
#include "tests/e2e/TolvaProcess.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

using testing_support::GameKeyOverride;

namespace {

// Command identifiers posted to the main window to save and to repair.
const UINT kSave = 0xE103, kRepair = 0x8005;

// Lists the names in a folder without . and .., sorted so the comparison does not depend on search
// order. The list is empty if the folder can't be searched.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// Reads a text value from a subkey of the program's key in the current user's profile, through
// ReadRegistryText. The result is empty if the key can't be opened.
std::string ProfileText(const char* subkey, const char* name) {
    HKEY raw = nullptr;
    const std::string path = std::string("Software\\Quillmark Labs\\Tolva\\") + subkey;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS) return {};
    UniqueRegKey key(raw);
    char value[MAX_PATH] = {};
    DWORD type = 0;
    ReadRegistryText(key.Get(), name, value, sizeof value, type);
    return value;
}

// Polls every 50 ms, for up to about five seconds, until the path exists.
bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 100; ++i) {
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        Sleep(50);
    }
    return false;
}

}  // namespace

TEST(PortableEndToEndTest, RunsFromAFolderOfItsOwnAndWritesNothingThere) {
    testing_support::TempDir game;
    gamegen::GameLayout contents;
    // Two slots, but only the first has a scenario entry.
    contents.slots = {{0, "dune.sc4", "Dune Drift", "Ann Hale", 52000}, {1, "lost.sc4", "Lost Lagoon", "Bo Ek", 100}};
    contents.scenarios = {{"dune.sc4", 0, "Dune Drift", "Ann Hale"}};
    std::string error;
    ASSERT_TRUE(gamegen::WriteGame(game.Path(), contents, error)) << error;
    GameKeyOverride key(GameKeyOverride::WithPath, game.Path());
    const std::string index = game.Path() + "\\Scenarios\\sc.idx";

    testing_support::TempDir unzipped;
    const std::string exe = unzipped.File("tolva.exe");
    // TRUE makes the copy fail if the target exists; the fresh folder holds only this copy.
    ASSERT_TRUE(CopyFileA(TolvaProcess::ExePath().c_str(), exe.c_str(), TRUE));

    TolvaProcess tolva;
    // Runs the copy with its own folder passed as the second argument, not the built exe.
    ASSERT_TRUE(tolva.StartFrom(exe, unzipped.Path()));
    ASSERT_NE(tolva.WaitForMainWindow(), nullptr);
    // A run that writes: a repair, a save (with its backup) and the recent-file list.
    PostMessageA(tolva.MainWindow(), WM_COMMAND, kRepair, 0);
    PostMessageA(tolva.MainWindow(), WM_COMMAND, kSave, 0);
    // The backup beside the index shows the save went through before the window is closed.
    ASSERT_TRUE(WaitForFile(index + ".bak")) << "the save did not happen";
    PostMessageA(tolva.MainWindow(), WM_CLOSE, 0, 0);
    ASSERT_EQ(tolva.WaitForExit(), 0);

    // After a run that repaired, saved and updated the recent list, only the copied exe may be in
    // its folder.
    EXPECT_EQ(FilesIn(unzipped.Path()), std::vector<std::string>{"tolva.exe"});
    // The recent-file entry must instead be in the registry profile, naming the saved index.
    EXPECT_EQ(_stricmp(ProfileText("Recent File List", "File1").c_str(), index.c_str()), 0)
        << ProfileText("Recent File List", "File1");
}
