#include "tests/app/AppFixture.h"
#include "index/GameLocation.h"

using testing_support::GameKeyOverride;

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
        GameKeyOverride key(c.mode, c.path);
        GameLocation game = ReadGameLocation();
        EXPECT_EQ(StartupIndexPath(game), c.startupIndex) << c.path;
        EXPECT_EQ(ScenarioDirectory(game), c.scenarioDir) << c.path;
    }
}

TEST(GameLocationTest, OverlongPathValueIsNotTrusted) {
    GameKeyOverride key(GameKeyOverride::WithPath, std::string(400, 'x'));
    GameLocation game = ReadGameLocation();
    EXPECT_TRUE(game.keyFound);
    EXPECT_FALSE(game.pathFound);
    EXPECT_EQ(StartupIndexPath(game), "sc.idx");
}

TEST(CommandLineTest, AFileArgumentIsOpenedAndFlagsAreNotFiles) {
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
        app.ParseCommandLine(info, static_cast<int>(c.args.size()), const_cast<char**>(c.args.data()));
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
    }
}

class StartupTest : public AppFixture {};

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
    SetCurrentDirectoryA((m_dir.Path() + "\\Scenarios").c_str());
    bool started = Start();
    SetCurrentDirectoryA(previous);
    ASSERT_TRUE(started);
    EXPECT_EQ(_stricmp(Doc()->GetPathName().c_str(), IndexPath().c_str()), 0);
}

TEST_F(StartupTest, AnIndexThatCannotBeOpenedEndsStartupWithAMessage) {
    GameKeyOverride key(GameKeyOverride::WithPath, m_dir.Path() + "\\NoSuchGame");
    EXPECT_FALSE(Start());
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_NE(m_boxes.Texts()[0].find("Failed to open document."), std::string::npos);
    EXPECT_NE(m_boxes.Texts()[0].find("NoSuchGame"), std::string::npos);
    EXPECT_EQ(Frame(), nullptr);
}
