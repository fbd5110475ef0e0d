/*
 * Tests how start-up chooses and opens an index. ReadGameLocation turns the setup key, set per
 * case by GameKeyOverride, into a start-up index path and a scenario folder, and
 * CWinApp::ParseCommandLine turns arguments into a shell command. StartupTest then starts the
 * whole application through AppFixture to check which index opens, what a failed open reports, and
 * how the ".idx" extension is registered. Cases that change the registry, the current folder or
 * the application set that state before Start() and put the folder back afterwards.
 */
#include "tests/app/AppFixture.h"
#include "index/GameLocation.h"

using testing_support::GameKeyOverride;

// The path value is joined as given: a trailing backslash yields a doubled one. With no path
// value, or no key at all, the index is the bare relative "sc.idx" and the folder is "\Scenarios".
TEST(GameLocationTest, StartupIndexPathFollowsTheSetupKey) {
    struct Case {
        GameKeyOverride::Mode mode;
        const char* path;
        const char* startupIndex;
        const char* scenarioDir;
    } cases[] = {
        {GameKeyOverride::WithPath, "C:\\Game", "C:\\Game\\Scenarios\\sc.idx", "C:\\Game\\Scenarios"},
        {GameKeyOverride::WithPath, "C:\\Game\\", "C:\\Game\\\\Scenarios\\sc.idx", "C:\\Game\\\\Scenarios"},
        {GameKeyOverride::KeyWithoutPath, "", "sc.idx", "\\Scenarios"},
        {GameKeyOverride::NoKey, "", "sc.idx", "\\Scenarios"},
    };
    for (const Case& c : cases) {
        // The override lives for one iteration, so each ReadGameLocation sees only its own case's
        // key.
        GameKeyOverride key(c.mode, c.path);
        GameLocation game = ReadGameLocation();
        EXPECT_EQ(StartupIndexPath(game), c.startupIndex) << c.path;
        EXPECT_EQ(ScenarioDirectory(game), c.scenarioDir) << c.path;
    }
}

// A 400-character value: the key counts as found but its path does not, so start-up falls back to
// the relative "sc.idx", as it does when there is no path value.
TEST(GameLocationTest, OverlongPathValueIsNotTrusted) {
    GameKeyOverride key(GameKeyOverride::WithPath, std::string(400, 'x'));
    GameLocation game = ReadGameLocation();
    EXPECT_TRUE(game.keyFound);
    EXPECT_FALSE(game.pathFound);
    EXPECT_EQ(StartupIndexPath(game), "sc.idx");
}

TEST(CommandLineTest, AFileArgumentIsOpenedAndFlagsAreNotFiles) {
    // ParseCommandLine is a CWinApp member, so an application object is needed even though none is
    // started.
    CWinApp app;
    struct Case {
        std::vector<const char*> args;
        CCommandLineInfo::Command command;
        const char* file;
    } cases[] = {
        {{"tolva.exe"}, CCommandLineInfo::FileNew, ""},
        {{"tolva.exe", "D:\\x\\sc.idx"}, CCommandLineInfo::FileOpen, "D:\\x\\sc.idx"},
        {{"tolva.exe", "/dde"}, CCommandLineInfo::FileDDE, ""},
        {{"tolva.exe", "/p", "a.idx"}, CCommandLineInfo::FilePrint, "a.idx"},
    };
    for (const Case& c : cases) {
        CCommandLineInfo info;
        // The argument vector starts with the program name, as argv does; const_cast only adapts
        // it to the char** parameter.
        app.ParseCommandLine(info, static_cast<int>(c.args.size()), const_cast<char**>(c.args.data()));
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
    }
}

class StartupTest : public AppFixture {};

// Row counts above 128 come from the demo game's extra rows; the path is compared without regard
// to case, and the opened path must also head the recent file list.
TEST_F(StartupTest, OpensTheGamesIndexAndShowsRidgeplan) {
    MakeGame(gamegen::DemoGame());
    ASSERT_TRUE(Start());
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_EQ(_stricmp(Doc()->GetPathName().c_str(), IndexPath().c_str()), 0) << Doc()->GetPathName();
    char title[64] = {};
    GetWindowTextA(Frame(), title, sizeof title);
    EXPECT_STREQ(title, "Ridgeplan");
    EXPECT_GT(Grid().GetRowCount(), 128);
    EXPECT_EQ(m_app->GetProfileString("Recent File List", "File1"), Doc()->GetPathName());
}

TEST_F(StartupTest, WithoutTheGameKeyTheCurrentFolderIndexIsOpened) {
    MakeGame(gamegen::DemoGame());
    GameKeyOverride noKey(GameKeyOverride::NoKey);
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    // The relative "sc.idx" used without a key resolves against this folder; the old folder is
    // restored before the assertion so that a failure cannot leave the process there.
    SetCurrentDirectoryA((m_dir.Path() + "\\Scenarios").c_str());
    bool started = Start();
    SetCurrentDirectoryA(previous);
    ASSERT_TRUE(started);
    EXPECT_EQ(_stricmp(Doc()->GetPathName().c_str(), IndexPath().c_str()), 0);
}

// A start-up index that cannot be opened is named in full with where it came from, and the
// window opens on an empty untitled index so that the user can open another one.
TEST_F(StartupTest, AnIndexThatCannotBeOpenedLeavesTheWindowOpenOnAnEmptyIndex) {
    testing_support::TempDir cwd;
    // Three bytes are not a readable index, so the cases that fall back to the current folder fail
    // on this file instead of finding none.
    ASSERT_TRUE(testing_support::WriteFileBytes(cwd.File("sc.idx"), {1, 2, 3}));  // damaged
    const std::string missingGame = m_dir.Path() + "\\NoSuchGame";
    struct Case {
        GameKeyOverride::Mode mode;
        std::string path;
        std::string tried;
        const char* origin;
    } cases[] = {
        {GameKeyOverride::WithPath, missingGame, missingGame + "\\Scenarios\\sc.idx", "names: " },
        {GameKeyOverride::NoKey, "", cwd.File("sc.idx"), "was not found in the registry"},
        {GameKeyOverride::KeyWithoutPath, "", cwd.File("sc.idx"), "has no \"Path\" value"},
    };
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tried);
        // Each case needs a fresh application, because Start() runs once per case.
        NewApp();
        GameKeyOverride key(c.mode, c.path);
        SetCurrentDirectoryA(cwd.Path().c_str());
        const size_t before = m_boxes.Texts().size();
        const bool started = Start();
        SetCurrentDirectoryA(previous);
        ASSERT_TRUE(started);
        ASSERT_EQ(m_boxes.Texts().size(), before + 1);
        const std::string& text = m_boxes.Texts().back();
        EXPECT_EQ(text.rfind("Failed to open document.", 0), 0u) << text;
        EXPECT_NE(text.find(c.tried), std::string::npos) << text;
        EXPECT_NE(text.find(c.origin), std::string::npos) << text;
        EXPECT_NE(text.find("File > Open"), std::string::npos) << text;
        ASSERT_NE(Frame(), nullptr);
        EXPECT_TRUE(IsWindowVisible(Frame()));
        EXPECT_EQ(Doc()->GetPathName(), "");
        EXPECT_FALSE(Doc()->IsModified());
        // An empty untitled index still shows 129 rows: the header and 128 blank slots.
        EXPECT_EQ(Grid().GetRowCount(), 129);
        for (int slot = 0; slot < 128; ++slot) EXPECT_EQ(Doc()->GetEntry(slot)->m_strName, "");
    }
}

namespace {

// Sets HKEY_CLASSES_ROOT\.idx for a test and removes it afterwards.
class IdxAssociation {
public:
    enum Kind { Absent, Text, Number };
    // Any key from an earlier case is deleted first; Absent stops there, Text writes a string
    // default value and Number a REG_DWORD one.
    IdxAssociation(Kind kind, const std::string& text = std::string()) {
        RegDeleteKeyA(HKEY_CLASSES_ROOT, ".idx");
        if (kind == Absent) return;
        HKEY raw = nullptr;
        RegCreateKeyExA(HKEY_CLASSES_ROOT, ".idx", 0, nullptr, 0, KEY_WRITE, nullptr, &raw, nullptr);
        UniqueRegKey key(raw);
        const DWORD number = 7;
        if (kind == Text)
            RegSetValueExA(key.Get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1));
        else
            RegSetValueExA(key.Get(), nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    }
    ~IdxAssociation() { RegDeleteKeyA(HKEY_CLASSES_ROOT, ".idx"); }
    IdxAssociation(const IdxAssociation&) = delete;
    IdxAssociation& operator=(const IdxAssociation&) = delete;

    // Missing key, missing value and non-string value each return a marker instead of failing; the
    // size is one byte short of the zeroed buffer, so a value that fills it still ends in a
    // terminator.
    static std::string Owner(DWORD* type = nullptr) {
        HKEY raw = nullptr;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ".idx", 0, KEY_READ, &raw) != ERROR_SUCCESS) return "(no key)";
        UniqueRegKey key(raw);
        char value[300] = {};
        DWORD size = sizeof value - 1, kind = 0;
        if (RegQueryValueExA(key.Get(), nullptr, nullptr, &kind, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS)
            return "(no value)";
        if (type) *type = kind;
        return kind == REG_SZ ? std::string(value) : "(not text)";
    }
};

}  // namespace

// The ".idx" extension is taken only while no other program has it; the document type itself
// is always registered.
TEST_F(StartupTest, TheIdxExtensionIsTakenOnlyWhenNobodyElseHasIt) {
    MakeGame(gamegen::DemoGame());
    struct Case {
        IdxAssociation::Kind kind;
        std::string before;
        std::string after;
    } cases[] = {
        {IdxAssociation::Absent, "", "Tolva.Document"},
        {IdxAssociation::Text, "", "Tolva.Document"},
        {IdxAssociation::Text, "Tolva.Document", "Tolva.Document"},
        {IdxAssociation::Text, "Other.IndexFile", "Other.IndexFile"},
        {IdxAssociation::Text, std::string(280, 'L'), std::string(280, 'L')},
        {IdxAssociation::Number, "", "(not text)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        IdxAssociation association(c.kind, c.before);
        NewApp();
        ASSERT_TRUE(Start());
        EXPECT_EQ(IdxAssociation::Owner(), c.after);
        HKEY raw = nullptr;
        // The document type's open command is registered whichever case the extension is in.
        ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Tolva.Document\\shell\\open\\command", 0, KEY_READ, &raw),
                  ERROR_SUCCESS);
        RegCloseKey(raw);
        // The application goes within the iteration, before the association's destructor deletes
        // the key.
        m_app.reset();
    }
}
