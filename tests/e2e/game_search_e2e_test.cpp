// The real tolva.exe finds a game installed by Steam: no setup key, the library named in Steam's
// library list, the registry values written into the Wine prefix.
#include "framework/Handles.h"
#include "tests/e2e/TolvaProcess.h"
#include "tests/support/StoreKeys.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"
#include <gtest/gtest.h>
#include <algorithm>

using testing_support::GameKeyOverride;
using testing_support::SteamPathOverride;

namespace {

// Reads File1 from the program's recent-file list in the current user's profile. It returns an
// empty string when the key can't be opened, so a missing list simply fails the comparison in the
// test.
std::string RecentFile1() {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quillmark Labs\\Tolva\\Recent File List", 0, KEY_READ, &raw) !=
        ERROR_SUCCESS)
        return {};
    UniqueRegKey key(raw);
    char value[MAX_PATH] = {};
    // Passing one byte less than the buffer keeps a terminating zero even when the stored text has
    // none. The buffer starts zeroed, so a failed query also gives an empty string.
    DWORD size = sizeof value - 1;
    RegQueryValueExA(key.Get(), "File1", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    return value;
}

// Doubles every backslash so the path can sit inside a quoted string of the library list, e.g.
// C:\T\Lib becomes C:\\T\\Lib.
std::string Escaped(const std::string& path) {
    std::string text;
    for (char c : path) text += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return text;
}

}  // namespace

TEST(GameSearchEndToEndTest, AGameInASteamLibraryIsOpenedAtStart) {
    testing_support::TempDir root;
    // Steam and the library are separate folders, so the game can only be found through the
    // library named in the list.
    const std::string steam = root.File("Steam"), library = root.File("Library Two");
    const std::string game = library + "\\steamapps\\common\\RollerCoaster Tycoon Deluxe";
    ASSERT_TRUE(testing_support::MakeFolders(game));
    std::string error;
    ASSERT_TRUE(gamegen::WriteGame(game, gamegen::DemoGame(), error)) << error;
    // The list names a single library, under key "1", with its escaped path as "path".
    ASSERT_TRUE(testing_support::WriteSteamLibraryList(
        steam, "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + Escaped(library) + "\"\n\t}\n}\n"));
    // With no setup key, the setup location can't supply the game, which leaves the Steam library
    // as the only place named here to find it.
    GameKeyOverride noKey(GameKeyOverride::NoKey);

    {
        // Scoped to this block so the override ends before the second run sets it again.
        SteamPathOverride steamPath(steam);
        TolvaProcess tolva;
        ASSERT_TRUE(tolva.Start());
        HWND frame = tolva.WaitForMainWindow();
        ASSERT_NE(frame, nullptr);
        // A half-second wait with no box means the game opened without an error.
        EXPECT_EQ(tolva.WaitForMessageBox(500), nullptr);
        // Opening the game at start records its index in the recent-file list; the comparison
        // ignores case.
        EXPECT_EQ(_stricmp(RecentFile1().c_str(), (game + "\\Scenarios\\sc.idx").c_str()), 0) << RecentFile1();
        PostMessageA(frame, WM_CLOSE, 0, 0);
        EXPECT_EQ(tolva.WaitForExit(), 0);
    }

    // With the game gone from the library, the start-up message says where the tool looked.
    testing_support::RemoveTree(game);
    SteamPathOverride steamPath(steam);
    TolvaProcess tolva;
    ASSERT_TRUE(tolva.Start());
    HWND box = tolva.WaitForMessageBox();
    ASSERT_NE(box, nullptr);
    const std::string text = TolvaProcess::MessageBoxText(box);
    // rfind from position 0 matches only at the start, so the message must begin with the failure
    // text.
    EXPECT_EQ(text.rfind("Failed to open document.", 0), 0u) << text;
    // Each searched place must be named; for the Steam library that is the common folder under the
    // library from the list.
    for (const std::string& place : {"Steam library: the folders in " + library + "\\steamapps\\common",
                                      std::string("GOG: "), std::string("Program Files: the folders in ")})
        EXPECT_NE(text.find(place), std::string::npos) << place << "\n" << text;
    // Once the box is dismissed, the main window must still come up and the program must exit with
    // 0.
    TolvaProcess::Answer(box, IDOK);
    HWND frame = tolva.WaitForMainWindow();
    ASSERT_NE(frame, nullptr);
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(tolva.WaitForExit(), 0);
}
