// The recent-file list in the registry profile when a write fails part way through a rewrite.
#include "framework/App.h"
#include "framework/RecentFileList.h"
#include "tests/app/AppFixture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

namespace {

// Clear deletes everything under this key, so the tests never touch the application's real
// profile.
const char kCompany[] = "Tolva Recent File Tests";
const char kSection[] = "Recent File List";

// A profile whose N-th write fails (N from 1; 0: none).
class CFailingProfileApp : public CWinApp {
public:
    CFailingProfileApp() {
        m_strAppName = "Tolva";
        // Makes the profile live under the key that Clear deletes.
        SetRegistryKey(kCompany);
    }
    bool WriteProfileString(const char* section, const char* entry, const char* value) override {
        // Every call counts, including the failing one. With m_failAt at 0 no call ever fails,
        // because the count is at least 1 after the increment. A failed call never reaches the
        // base class, so nothing is stored for it.
        if (++m_writes == m_failAt) return false;
        return CWinApp::WriteProfileString(section, entry, value);
    }
    int m_failAt = 0;
    int m_writes = 0;
};

using Files = std::vector<std::string>;

// Each letter gives its own path: 'A' gives C:\games\A\Scenarios\sc.idx.
std::string PathOf(char name) { return std::string("C:\\games\\") + name + "\\Scenarios\\sc.idx"; }

Files Paths(const char* names) {
    Files files;
    for (const char* c = names; *c; ++c) files.push_back(PathOf(*c));
    return files;
}

struct RecentCase {
    const char* name;
    const char* before;  // stored list, newest first, one letter per path
    std::function<void(CRecentFileList&)> change;
    const char* after;
};

// Lets gtest print a case by its name.
void PrintTo(const RecentCase& c, std::ostream* out) { *out << c.name; }

// The list holds four entries. Adding E to ABCD drops D, giving EABC. Adding C moves it to the
// front, giving CABD. Removing position 1 from ABCD gives ACD.
const RecentCase kCases[] = {
    {"AddToAFullList", "ABCD", [](CRecentFileList& l) { l.Add(PathOf('E')); }, "EABC"},
    {"MoveTheThirdToTheFront", "ABCD", [](CRecentFileList& l) { l.Add(PathOf('C')); }, "CABD"},
    {"MoveTheLastToTheFront", "ABCD", [](CRecentFileList& l) { l.Add(PathOf('D')); }, "DABC"},
    {"AddToAShortList", "AB", [](CRecentFileList& l) { l.Add(PathOf('C')); }, "CAB"},
    {"RemoveTheSecond", "ABCD", [](CRecentFileList& l) { l.Remove(1); }, "ACD"},
};

class RecentFileWriteTest : public ::testing::TestWithParam<RecentCase> {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    // Deletes the whole key, so each case starts from an empty profile. A missing key is ignored.
    static void Clear() { RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kCompany).c_str()); }

    // Stores `names` as the list, newest first.
    void Store(const char* names) {
        Clear();
        CRecentFileList list(kSection, "File%u", 4);
        const Files files = Paths(names);
        // Adds the paths oldest first, since each Add puts its path at the front; the stored order
        // then matches `names`.
        for (auto it = files.rbegin(); it != files.rend(); ++it) list.Add(*it);
        ASSERT_TRUE(list.WriteList(m_app));
    }
    Files Read() const {
        CRecentFileList list(kSection, "File%u", 4);
        list.ReadList(m_app);
        Files files;
        for (size_t i = 0; i < list.GetCount(); ++i) files.push_back(list[i]);
        return files;
    }
    // Runs the case's change on the stored list and writes it, the `failAt`-th write failing.
    bool Change(int failAt) {
        CRecentFileList list(kSection, "File%u", 4);
        list.ReadList(m_app);
        GetParam().change(list);
        // Resets the counter so failAt counts only the writes of this WriteList.
        m_app.m_writes = 0;
        m_app.m_failAt = failAt;
        const bool written = list.WriteList(m_app);
        // Set back to 0 so later Store and Read calls never fail.
        m_app.m_failAt = 0;
        return written;
    }

    CFailingProfileApp m_app;
};

bool Contains(const Files& files, const std::string& path) {
    return std::find(files.begin(), files.end(), path) != files.end();
}

}  // namespace

TEST_P(RecentFileWriteTest, AWriteThatFailsLosesNoEntryTheListKeeps) {
    const RecentCase& c = GetParam();
    const Files before = Paths(c.before), after = Paths(c.after);
    Store(c.before);
    ASSERT_TRUE(Change(0));
    EXPECT_EQ(Read(), after);
    // The list holds at most four entries, yet a write that succeeds must leave no fifth entry
    // behind.
    EXPECT_EQ(m_app.GetProfileString(kSection, "File5"), "") << "the spare is left behind";
    // The number of writes one clean rewrite takes sets how many failure points are tried below.
    const int writes = m_app.m_writes;
    ASSERT_GT(writes, 0);

    for (int failAt = 1; failAt <= writes; ++failAt) {
        SCOPED_TRACE("write " + std::to_string(failAt) + " of " + std::to_string(writes) + " fails");
        Store(c.before);
        EXPECT_FALSE(Change(failAt));
        const Files read = Read();
        // Every path the changed list keeps that was already stored must survive the failure. A
        // newly added path such as E may be missing.
        for (const std::string& path : after) {
            if (Contains(before, path)) {
                EXPECT_TRUE(Contains(read, path)) << path << " was lost";
            }
        }
        // No path may appear that was in neither the old list nor the new one.
        for (const std::string& path : read)
            EXPECT_TRUE(Contains(before, path) || Contains(after, path)) << path << " came from nowhere";

        // The next write of the list takes up where the failed one stopped.
        CRecentFileList list(kSection, "File%u", 4);
        // Builds the new list from scratch rather than reading the profile the failure left
        // behind.
        for (auto it = after.rbegin(); it != after.rend(); ++it) list.Add(*it);
        ASSERT_TRUE(list.WriteList(m_app));
        EXPECT_EQ(Read(), after);
        EXPECT_EQ(m_app.GetProfileString(kSection, "File5"), "");
    }
}

// Names each instantiation after its case.
INSTANTIATE_TEST_SUITE_P(Changes, RecentFileWriteTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RecentCase>& info) { return std::string(info.param.name); });

// Recent-file entries that point at things that are not index files.
class HostileRecentFileTest : public AppFixture {
protected:
    void TearDown() override {
        // Removes the recent-file entries that the application writes under its own profile key.
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Quillmark Labs\\Tolva\\Recent File List");
        AppFixture::TearDown();
    }
};

TEST_F(HostileRecentFileTest, EntriesThatAreNoIndexFailToOpenWithAMessage) {
    gamegen::GameLayout game;
    game.slots = {{0, "pine.sc4", "Pine Hollow Gorge", "Mara Lind", 125000}};
    MakeGame(game);
    const std::string folder = m_dir.Path() + "\\Scenarios";
    // A device name, a pipe path, a folder and a 300-character path: none of them is an index
    // file.
    const std::string entries[] = {"CON", "\\\\.\\PIPE\\tolva-none", folder, "C:\\" + std::string(300, 'y') + ".idx"};
    HKEY raw = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quillmark Labs\\Tolva\\Recent File List", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &raw, nullptr),
              ERROR_SUCCESS);
    {
        UniqueRegKey key(raw);
        for (int i = 0; i < 4; ++i)
            RegSetValueExA(key.Get(), ("File" + std::to_string(i + 1)).c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(entries[i].c_str()), static_cast<DWORD>(entries[i].size() + 1));
        // Only the four entries above remain.
        RegDeleteValueA(key.Get(), "File5");
    }
    // Every message box is answered with OK, so a failed open does not block the test.
    m_boxes.SetAnswer(IDOK);
    ASSERT_TRUE(Start());
    const std::string index = Doc()->GetPathName();

    // The index opened at start-up comes first; the 300-character entry was never taken in.
    CRecentFileList& recent = *m_app->GetRecentFileList();
    // The four entries are the index opened at start-up followed by three of the entries written
    // above.
    ASSERT_EQ(recent.GetCount(), 4u);
    // Starts at 1, skipping the index that is already open.
    for (size_t i = 1; i < recent.GetCount(); ++i) {
        SCOPED_TRACE(recent[i]);
        const size_t shown = m_boxes.Texts().size();
        // Command kFirstCommand + i opens the i-th entry of the list.
        SendMessageA(Frame(), WM_COMMAND, CRecentFileList::kFirstCommand + static_cast<UINT>(i), 0);
        testing_support::PumpMessages();
        // Each failed open shows exactly one message box.
        ASSERT_EQ(m_boxes.Texts().size(), shown + 1);
        // rfind with position 0 checks only that the text starts with the message.
        EXPECT_EQ(m_boxes.Texts().back().rfind("Failed to open document.", 0), 0u) << m_boxes.Texts().back();
        // The failed open leaves the current document in place.
        EXPECT_EQ(Doc()->GetPathName(), index);
        EXPECT_TRUE(IsWindow(Frame()));
    }
}
