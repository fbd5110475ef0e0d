// Finding a game installed by a digital store: real registry entries in the Wine prefix and real
// folders, laid out as Steam, GOG and an installer put them.
#include "index/GameLocation.h"
#include "tests/support/StoreKeys.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

using testing_support::GameKeyOverride;
using testing_support::GogGameEntry;
using testing_support::SteamPathOverride;

namespace {

// True when any line contains part, so a place can be matched without its full wording.
bool Contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

// Steam's path is put into the override in this form, so the search is tested against forward
// slashes.
std::string WithForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Backslashes doubled, as Steam writes them into its library list.
std::string Escaped(const std::string& path) {
    std::string text;
    // For example, C:\Temp\Steam becomes C:\\Temp\\Steam.
    for (char c : path) text += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return text;
}

// Each test runs in a fresh current folder and a temporary root. The store overrides are held in
// members so they last until the fixture is torn down.
class GameSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous folder is kept so that TearDown can restore it and the change does not
        // outlast the test.
        GetCurrentDirectoryA(sizeof m_previousDir, m_previousDir);
        SetCurrentDirectoryA(m_cwd.Path().c_str());  // a current folder without sc.idx
    }
    void TearDown() override {
        SetCurrentDirectoryA(m_previousDir);
        // A Program Files game is the only one made outside the temporary folders, so it is the
        // only tree removed here.
        if (!m_programFilesGame.empty()) testing_support::RemoveTree(m_programFilesRoot);
    }

    // Failures are reported with EXPECT, not ASSERT, so the folder is still returned when the game
    // could not be written, and the later search checks then fail.
    std::string MakeGameAt(const std::string& folder) {
        std::string error;
        EXPECT_TRUE(testing_support::MakeFolders(folder));
        EXPECT_TRUE(gamegen::WriteGame(folder, gamegen::DemoGame(), error)) << error;
        return folder;
    }

    // Steam in <root>\Steam, which lists itself and a second library; the game in the second.
    std::string MakeSteamGame() {
        const std::string steam = m_root.File("Steam");
        const std::string library = m_root.File("SteamLibrary");
        // A different game in Steam's own library means the search has to look there and then go
        // on to the second library.
        testing_support::MakeFolders(steam + "\\steamapps\\common\\Some Other Game\\Data");
        // A two-entry libraryfolders list: entry 0 is Steam's own folder and entry 1 is the
        // library that holds the game, each path with doubled backslashes.
        const std::string list = "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + Escaped(steam) +
                                 "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + Escaped(library) + "\"\n\t}\n}\n";
        EXPECT_TRUE(testing_support::WriteSteamLibraryList(steam, list));
        m_steam = std::make_unique<SteamPathOverride>(WithForwardSlashes(steam));  // as Steam stores it
        return MakeGameAt(library + "\\steamapps\\common\\RollerCoaster Tycoon Deluxe");
    }
    std::string MakeGogGame() {
        const std::string folder = MakeGameAt(m_root.File("GOG Games\\RollerCoaster Tycoon"));
        // The GOG entry pairs a game id with the folder; keeping it in m_gog keeps it registered
        // for the rest of the test.
        m_gog = std::make_unique<GogGameEntry>("1207658920", folder);
        return folder;
    }
    // Two levels down in the Program Files folder 32-bit programs install into.
    std::string MakeProgramFilesGame() {
        const StoreSources sources = ReadStoreSources();
        // With no Program Files folder known, an empty path is returned and the caller's ASSERT
        // stops the test.
        if (sources.programFilesFolders.empty()) return {};
        // The process id in the folder name keeps runs in separate processes from sharing one
        // folder.
        m_programFilesRoot = JoinStorePath(sources.programFilesFolders[0], "Tolva Test " + std::to_string(GetCurrentProcessId()));
        m_programFilesGame = MakeGameAt(m_programFilesRoot + "\\RollerCoaster Tycoon");
        return m_programFilesGame;
    }

    char m_previousDir[MAX_PATH] = {};
    testing_support::TempDir m_cwd;
    testing_support::TempDir m_root;
    std::unique_ptr<SteamPathOverride> m_steam;
    std::unique_ptr<GogGameEntry> m_gog;
    std::string m_programFilesRoot, m_programFilesGame;
};

}  // namespace

TEST_F(GameSearchTest, SteamComesBeforeGogAndGogBeforeProgramFiles) {
    // With no setup key and Steam not installed, only the Program Files game can be found at
    // first; each later store is added on top of the earlier ones to show that it wins.
    GameKeyOverride noKey(GameKeyOverride::NoKey);
    SteamPathOverride noSteamYet("");
    const std::string programFiles = MakeProgramFilesGame();
    ASSERT_FALSE(programFiles.empty());
    GameLocation game = LocateGame();
    EXPECT_TRUE(game.searchedStores);
    EXPECT_EQ(game.storeFolder, programFiles);
    EXPECT_NE(game.storeWhere.find("Program Files"), std::string::npos) << game.storeWhere;
    // The index is looked for in the Scenarios folder of the store's game folder.
    EXPECT_EQ(StartupIndexPath(game), programFiles + "\\Scenarios\\sc.idx");
    EXPECT_EQ(ScenarioDirectory(game), programFiles + "\\Scenarios");

    const std::string gog = MakeGogGame();
    // GOG is found now, although the Program Files game is still there.
    game = LocateGame();
    EXPECT_EQ(game.storeFolder, gog);
    EXPECT_NE(game.storeWhere.find("GOG"), std::string::npos) << game.storeWhere;

    const std::string steam = MakeSteamGame();
    game = LocateGame();
    EXPECT_EQ(game.storeFolder, steam);
    // storeWhere names the library folder that holds the game, not Steam's own folder.
    EXPECT_EQ(game.storeWhere, "the Steam library " + m_root.File("SteamLibrary"));
    EXPECT_EQ(StartupIndexPath(game), steam + "\\Scenarios\\sc.idx");
    // Steam's own folder was looked in first, and the list of places says so.
    EXPECT_TRUE(Contains(game.placesLooked, m_root.File("Steam") + "\\steamapps\\common"));
}

// The setup key, and an sc.idx in the current folder, still come first.
TEST_F(GameSearchTest, TheSetupKeyAndTheCurrentFolderComeFirst) {
    // A Steam game is present throughout, so each result below shows that the key or the current
    // folder was preferred over it.
    MakeSteamGame();
    {
        // The key's path is taken as it is: C:\Elsewhere holds no game, yet its Scenarios\sc.idx
        // is chosen and no store is searched.
        GameKeyOverride key(GameKeyOverride::WithPath, "C:\\Elsewhere");
        const GameLocation game = LocateGame();
        EXPECT_FALSE(game.searchedStores);
        EXPECT_EQ(StartupIndexPath(game), "C:\\Elsewhere\\Scenarios\\sc.idx");
    }
    GameKeyOverride keyWithoutPath(GameKeyOverride::KeyWithoutPath);
    // With a key that has no path, an sc.idx in the current folder is enough, even an empty one,
    // and it gives the bare relative name.
    ASSERT_TRUE(testing_support::WriteFileBytes(m_cwd.File("sc.idx"), {}));
    GameLocation game = LocateGame();
    EXPECT_FALSE(game.searchedStores);
    EXPECT_EQ(StartupIndexPath(game), "sc.idx");
    DeleteFileA(m_cwd.File("sc.idx").c_str());
    // Without that file the stores are searched and the Steam game is found.
    game = LocateGame();
    EXPECT_TRUE(game.searchedStores);
    EXPECT_NE(game.storeFolder, "");
}

// Nothing found: every place is named, and broken store data is reported, not trusted.
TEST_F(GameSearchTest, WhenNothingIsFoundEveryPlaceLookedIsListed) {
    GameKeyOverride noKey(GameKeyOverride::NoKey);
    // Each case either sets up Steam or leaves it out, and lists the places that must appear in
    // placesLooked.
    struct Case {
        const char* what;
        bool steam;
        std::string list;  // written when steam is set; empty: no library list at all
        std::vector<std::string> places;
    } cases[] = {
        {"no store", false, "", {"Steam: not installed", "GOG: no games registered", "Program Files: the folders in"}},
        {"Steam without a library list", true, "", {"libraryfolders.vdf (could not be read)", "Steam library: the folders in"}},
        {"a hostile library list", true, "\"libraryfolders\" { \"1\" { \"path\" \"" + std::string(5000, 'Q') +
                                               "\" } " + std::string(50000, '{'),
         {"Steam library: the folders in"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases without a list share the Steam-bare folder and the hostile list gets its own, so a
        // list written for one case never reaches another.
        const std::string steam = m_root.File(std::string("Steam-") + (c.list.empty() ? "bare" : "hostile"));
        testing_support::MakeFolders(steam);
        if (!c.list.empty()) {
            ASSERT_TRUE(testing_support::WriteSteamLibraryList(steam, c.list));
        }
        // An empty path stands for Steam not being installed; the override ends with each pass of
        // the loop.
        SteamPathOverride steamPath(c.steam ? steam : "");
        const GameLocation game = LocateGame();
        EXPECT_TRUE(game.searchedStores);
        EXPECT_EQ(game.storeFolder, "");
        // When nothing is found, the bare relative sc.idx is used.
        EXPECT_EQ(StartupIndexPath(game), "sc.idx");
        for (const std::string& place : c.places) EXPECT_TRUE(Contains(game.placesLooked, place)) << place;
        if (c.steam) {
            // rfind at position 0 tests for a prefix, so this counts the lines that start with
            // "Steam library:". Exactly one is expected, so an unreadable or hostile list adds no
            // further library lines.
            const auto libraries = std::count_if(game.placesLooked.begin(), game.placesLooked.end(),
                                                 [](const std::string& l) { return l.rfind("Steam library:", 0) == 0; });
            EXPECT_EQ(libraries, 1);
        }
    }
}
