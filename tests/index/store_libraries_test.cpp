// Reading Steam's library list, a text any program (or a damaged disk) may have written.
#include "index/StoreLibraries.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Folders = std::vector<std::string>;

// Only a "path" key directly inside a numbered block counts: the "path" inside block 1's "apps"
// block must not be taken, so two folders come back, not three.
const char kCurrentLayout[] = R"("libraryfolders"
{
	"0"
	{
		"path"		"C:\\Program Files (x86)\\Steam"
		"label"		""
		"contentid"		"1234"
		"apps"
		{
			"285330"		"1202457"
		}
	}
	"1"
	{
		"path"		"D:\\SteamLibrary"
		"label"		"Games"
		"apps"
		{
			"path"		"X:\\not a library"
		}
	}
}
)";

// In this layout numbered keys map straight to a path, and the non-numeric stats keys are skipped;
// the root name differs in case from the current layout's.
const char kOlderLayout[] = R"("LibraryFolders"
{
	"TimeNextStatsReport"		"1700000000"
	"ContentStatsID"		"-123"
	"1"		"D:\\SteamLibrary"
	"2"		"E:/Games/Steam"
}
)";

}  // namespace

TEST(SteamLibraryListTest, ReadsBothLayouts) {
    EXPECT_EQ(ParseSteamLibraryList(kCurrentLayout), (Folders{"C:\\Program Files (x86)\\Steam", "D:\\SteamLibrary"}));
    // "E:/Games/Steam" comes back as "E:\Games\Steam", so forward slashes are turned into
    // backslashes.
    EXPECT_EQ(ParseSteamLibraryList(kOlderLayout), (Folders{"D:\\SteamLibrary", "E:\\Games\\Steam"}));
}

// Whatever the text, the reader ends, takes nothing from outside the library blocks and keeps
// what was listed before a fault.
TEST(SteamLibraryListTest, HostileTextsGiveOnlyWhatIsReallyListed) {
    // The 100000 opening braces go past the nesting bound, so reading stops there: "D:\Deep" must
    // not appear, while "D:\A" read before it stays.
    const std::string deep = "\"libraryfolders\" { \"0\" { \"path\" \"D:\\\\A\" }" + std::string(100000, '{') +
                             "\"1\" { \"path\" \"D:\\\\Deep\" }" + std::string(100000, '}');
    // The 300-character path is too long to keep, yet it must not stop the reading, so "D:\B"
    // after it is still returned.
    const std::string longPath = "\"libraryfolders\" { \"1\" \"D:\\\\" + std::string(300, 'x') + "\" \"2\" \"D:\\\\B\" }";
    // One token of 3 << 20 = 3145728 bytes, far longer than any path, must give nothing.
    const std::string hugeToken = "\"libraryfolders\" { \"1\" \"" + std::string(3u << 20, 'y') + "\" }";
    std::string manyLibraries = "\"libraryfolders\" {";
    // Five hundred flat entries, more than the reader keeps: the result is cut at
    // kMaxSteamLibraries, keeping the first entries in order.
    for (int i = 0; i < 500; ++i) manyLibraries += " \"" + std::to_string(i) + "\" \"D:\\\\L" + std::to_string(i) + "\"";
    manyLibraries += " }";
    std::string binary(4096, '\0');
    // Since 131 is odd, (i * 131 + 7) & 0xFF takes every byte value once in each 256-byte stretch
    // (7, 138, 13, ...), so NUL, quotes and braces all follow the list.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    const std::string allBytes = "\"libraryfolders\" { \"1\" \"D:\\\\Lib\" }" + binary;

    struct Case {
        const char* what;
        std::string text;
        Folders expected;
    } cases[] = {
        {"empty", "", {}},
        {"only a brace", "}", {}},
        {"unterminated quote keeps the earlier entry",
         "\"libraryfolders\" { \"1\" \"D:\\\\A\" \"2\" \"D:\\\\B", {"D:\\A"}},
        {"escape at the very end", "\"libraryfolders\" { \"1\" \"D:\\", {}},
        {"stray closing brace ends the reading", "\"libraryfolders\" { \"1\" \"D:\\\\A\" } } \"libraryfolders\" { \"2\" \"D:\\\\B\" }",
         {"D:\\A"}},
        {"unbalanced opening braces", "\"libraryfolders\" { \"0\" { \"path\" \"D:\\\\A\" { { {", {"D:\\A"}},
        {"nesting deeper than the bound ends the reading", deep, {"D:\\A"}},
        {"other root block", "\"somethingelse\" { \"1\" \"D:\\\\A\" \"0\" { \"path\" \"D:\\\\B\" } }", {}},
        {"path outside a numbered block", "\"libraryfolders\" { \"apps\" { \"path\" \"D:\\\\A\" } }", {}},
        {"a block where a value belongs", "\"libraryfolders\" { \"1\" { } \"2\" \"D:\\\\B\" }", {"D:\\B"}},
        {"over-long path is skipped, the next kept", longPath, {"D:\\B"}},
        {"token longer than any path", hugeToken, {}},
        {"duplicates differing in case and slashes", "\"libraryfolders\" { \"1\" \"D:\\\\Lib\" \"2\" \"d:/lib/\" }", {"D:\\Lib"}},
        {"control characters", "\"libraryfolders\" { \"1\" \"D:\\\\A\\nB\" \"2\" \"D:\\\\C\tD\" }", {}},
        {"empty path", "\"libraryfolders\" { \"1\" \"\" }", {}},
        {"bare words, comments and conditions",
         "// list\nlibraryfolders { 1 D:\\Bare [$WIN32] // note\n \"2\" \"D:\\\\Q\" }", {"D:\\Bare", "D:\\Q"}},
        {"garbage after the list", allBytes, {"D:\\Lib"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseSteamLibraryList(c.text), c.expected);
    }
    const Folders many = ParseSteamLibraryList(manyLibraries);
    ASSERT_EQ(many.size(), kMaxSteamLibraries);
    EXPECT_EQ(many.front(), "D:\\L0");
    EXPECT_EQ(many.back(), "D:\\L" + std::to_string(kMaxSteamLibraries - 1));
}

// A backslash is added only when the base does not already end in a separator, the base's own
// slashes are kept, and an empty base gives the name alone.
TEST(SteamLibraryListTest, PathsJoinWithOneBackslash) {
    EXPECT_EQ(JoinStorePath("C:\\Games", "Scenarios"), "C:\\Games\\Scenarios");
    EXPECT_EQ(JoinStorePath("C:\\Games\\", "Scenarios"), "C:\\Games\\Scenarios");
    EXPECT_EQ(JoinStorePath("C:/Games/", "Scenarios"), "C:/Games/Scenarios");
    EXPECT_EQ(JoinStorePath("", "Scenarios"), "Scenarios");
}
