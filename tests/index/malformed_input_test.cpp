// Untrusted input: files that are empty, short, malformed or cannot be read at all,
// through both readers. Nothing may crash or touch memory outside its buffers; the
// scenario reader reports kInvalidSlot, the index loader leaves the block alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "index/ScenarioFile.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes WithTrailer(Bytes payload) {
    payload.insert(payload.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    return payload;
}

// `runs` repeat runs of 129 bytes of 0x11: 16,013 of them fill the image exactly.
Bytes RepeatRuns(size_t runs) {
    Bytes payload;
    for (size_t i = 0; i < runs; ++i) payload.insert(payload.end(), {0x80, 0x11});
    return WithTrailer(payload);
}

enum class Source { Bytes, Directory, Missing, Locked };

struct MalformedCase {
    const char* what;
    Source source;
    Bytes bytes;
    bool opened;                   // CScenarioFile::m_bOpened; the slot is always kInvalidSlot
    IndexLoadStatus indexStatus;   // LoadIndexBlock of the same bytes (Source::Bytes only)
    size_t indexBytesDecoded;
};

IndexBlock PreviousBlock() {
    IndexBlock block;
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 7 + 3);
    return block;
}

size_t BoundedLength(const char* text, size_t offset) {
    const size_t room = kScenarioImageSize - offset;  // the guard NUL follows the image
    return std::find(text, text + room + 1, '\0') - text;
}

TEST(MalformedInput, NeitherReaderTrustsTheFile) {
    const Bytes valid = gamegen::CodeScenarioFile(gamegen::BuildScenarioImage({}), true);
    const MalformedCase cases[] = {
        {"empty file", Source::Bytes, {}, true, IndexLoadStatus::Empty, 0},
        {"one byte", Source::Bytes, {0x00}, true, IndexLoadStatus::TooShort, 0},
        {"two bytes", Source::Bytes, {0x00, 0x41}, true, IndexLoadStatus::TooShort, 0},
        {"three bytes", Source::Bytes, {0xFF, 0x41, 0x42}, true, IndexLoadStatus::TooShort, 0},
        {"checksum only", Source::Bytes, WithTrailer({}), true, IndexLoadStatus::Loaded, 0},
        {"runs shorter than image and block", Source::Bytes, WithTrailer({0x07, 1, 2, 3, 4, 5, 6, 7, 8}), true,
         IndexLoadStatus::Loaded, 8},
        {"literal run into the checksum", Source::Bytes, WithTrailer({0x05, 'a', 'b'}), true,
         IndexLoadStatus::Malformed, 0},
        {"literal run past the end of the file", Source::Bytes, WithTrailer({0x01, 'a', 'b', 0x7F, 'c'}), true,
         IndexLoadStatus::Malformed, 2},
        {"repeat run whose byte is the checksum", Source::Bytes, WithTrailer({0x80}), true,
         IndexLoadStatus::Malformed, 0},
        {"runs longer than the block", Source::Bytes, RepeatRuns(116), true, IndexLoadStatus::Malformed,
         115 * 129},
        {"runs longer than the image", Source::Bytes, RepeatRuns(16014), true, IndexLoadStatus::Malformed,
         115 * 129},
        {"a directory", Source::Directory, {}, false, IndexLoadStatus::Malformed, 0},
        {"no such file", Source::Missing, {}, false, IndexLoadStatus::Malformed, 0},
        {"held open without sharing", Source::Locked, valid, false, IndexLoadStatus::Malformed, 0},
    };

    testing_support::TempDir folder;
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.File("input.sc4");
        DeleteFileA(path.c_str());
        RemoveDirectoryA(path.c_str());
        if (c.source == Source::Bytes || c.source == Source::Locked) testing_support::WriteFileBytes(path, c.bytes);
        if (c.source == Source::Directory) {
            ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
        }

        {
            UniqueFile lock = testing_support::OpenExclusively(c.source == Source::Locked ? path : folder.File("not-there"));
            ASSERT_EQ(static_cast<bool>(lock), c.source == Source::Locked);
            const CScenarioFile file(path.c_str());
            EXPECT_EQ(bool(file.m_bOpened), c.opened);
            EXPECT_EQ(file.GetSlotNumber(), kInvalidSlot);
            EXPECT_LE(BoundedLength(file.GetScenarioName(), kScenarioNameOffset),
                      kScenarioImageSize - kScenarioNameOffset);
            EXPECT_LE(BoundedLength(file.GetWinnerName(), kScenarioWinnerOffset),
                      kScenarioImageSize - kScenarioWinnerOffset);
        }

        if (c.source != Source::Bytes) continue;
        const IndexBlock before = PreviousBlock();
        IndexBlock block = before;
        const IndexLoadResult loaded = LoadIndexBlock(block, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(loaded.status, c.indexStatus);
        EXPECT_EQ(loaded.bytesDecoded, c.indexBytesDecoded);
        // Only the words a successful load covered may change.
        const size_t changed = loaded.Ok() ? (loaded.bytesDecoded + 3) / 4 * 4 : 0;
        EXPECT_TRUE(std::equal(block.begin() + changed, block.end(), before.begin() + changed));
    }
}

TEST(MalformedInput, TextsWithoutNulEndAtTheImage) {
    // Runs that fill the whole image with 0x11: the texts run up to the guard byte.
    testing_support::TempDir folder;
    const std::string path = folder.File("full.sc4");
    testing_support::WriteFileBytes(path, RepeatRuns(16013));
    const CScenarioFile file(path.c_str());
    EXPECT_TRUE(file.m_bWellFormed);
    EXPECT_EQ(std::strlen(file.GetScenarioName()), kScenarioImageSize - kScenarioNameOffset);
    EXPECT_EQ(std::strlen(file.GetWinnerName()), kScenarioImageSize - kScenarioWinnerOffset);
    EXPECT_EQ(file.GetSlotNumber(), -0x11);  // the trailer is no checksum of these runs
}

}  // namespace
