// The index block: entries out of it, entries back into it, and the file bytes of it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "index/IndexEntry.h"
#include "index/ScenarioCodec.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The slot the tests edit; its neighbour kSlot + 1 holds a second entry.
constexpr int kSlot = 3;
const unsigned char kOpaque[kOpaqueWidth] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Copies at most width bytes of raw, embedded NULs included, and zero-fills the rest. When last is
// nonzero it overwrites the final byte, so FieldBytes("Ann", kWinnerWidth, 0x5A) gives 'A', 'n',
// 'n', zeros, then 0x5A.
Bytes FieldBytes(const std::string& raw, size_t width, unsigned char last = 0) {
    Bytes field(width, 0);
    std::memcpy(field.data(), raw.data(), raw.size() < width ? raw.size() : width);
    if (last) field[width - 1] = last;
    return field;
}

Bytes FieldOf(const IndexBlock& block, BlockField field, int slot) {
    return Bytes(block.begin() + field.At(slot), block.begin() + field.At(slot) + field.width);
}

// bytes must hold at least field.width bytes, since exactly that many are copied.
void PutField(IndexBlock& block, BlockField field, int slot, const Bytes& bytes) {
    std::memcpy(&block[field.At(slot)], bytes.data(), field.width);
}

// Empty slots have no value. Slot kSlot holds bytes after its terminators and a winner that fills its field,
// ending in byte 0x5A; slot 4 and the opaque bytes are there to stay untouched.
const Bytes kName0 = FieldBytes(std::string("Oakridge Meadows\0junk", 21), kNameWidth);
// The bytes after the NULs of kName0 and kFile0 show whether a rebuild keeps or zeroes what
// follows a text.
const Bytes kFile0 = FieldBytes(std::string("oakrmead.sc4\0ZZ", 15), kFileNameWidth);
const Bytes kWinner0 = FieldBytes(std::string(31, 'W'), kWinnerWidth, 0x5A);

IndexBlock SampleBlock() {
    IndexBlock block{};
    for (int slot = 0; slot < kIndexSlotCount; ++slot) WriteLE32(&block[kValueField.At(slot)], static_cast<uint32_t>(NO_VALUE));
    PutField(block, kNameField, kSlot, kName0);
    PutField(block, kFileNameField, kSlot, kFile0);
    PutField(block, kWinnerField, kSlot, kWinner0);
    WriteLE32(&block[kValueField.At(kSlot)], 777);
    PutField(block, kNameField, kSlot + 1, FieldBytes("Saltmarsh Pier", kNameWidth));
    PutField(block, kWinnerField, kSlot + 1, FieldBytes("Dorvan Plisk", kWinnerWidth));
    WriteLE32(&block[kValueField.At(kSlot + 1)], 125000);
    std::memcpy(&block[kOpaqueOffset], kOpaque, kOpaqueWidth);
    return block;
}

TEST(EntryFromBlock, ReadsTheSlotsFields) {
    const IndexBlock block = SampleBlock();
    const CIndexEntry entry = EntryFromBlock(block, kSlot);
    EXPECT_EQ(entry.m_nSlot, kSlot);
    EXPECT_EQ(entry.m_strName, "Oakridge Meadows");
    EXPECT_EQ(entry.m_strFile, "oakrmead.sc4");
    EXPECT_EQ(entry.m_strWinner, std::string(31, 'W') + "Z");  // no NUL: ends with the field
    EXPECT_EQ(entry.m_nValue, 777);
}

// Inputs for one RebuildSlot call on kSlot of SampleBlock, and the exact bytes and value that slot
// must hold afterwards.
struct RebuildCase {
    const char* what;
    std::string name, winner, file;
    int32_t value;
    Bytes expectedName, expectedWinner;
    int32_t expectedValue;
    Bytes expectedFile;
};

// The cases pin these rules. An unchanged name or file keeps its bytes after the NUL, while a
// changed one is written zero-filled and cut so the field's last byte stays 0. The winner is cut
// to 31 bytes while the field's last byte keeps its old 0x5A. A winner with NO_VALUE saves 0, and
// an empty winner saves NO_VALUE whatever the value.
TEST(RebuildSlot, Rules) {
    const std::string longWinner = "Bartholomew Quincey-Fairweather the Third";  // 41 characters
    // w32 is what EntryFromBlock returns for kWinner0. Cut to 31 bytes and given back the kept
    // 0x5A, it rebuilds kWinner0 exactly.
    const std::string w32 = std::string(31, 'W') + "Z";
    const RebuildCase cases[] = {
        {"unedited", "Oakridge Meadows", w32, "oakrmead.sc4", 777, kName0, kWinner0, 777, kFile0},
        {"long winner cut to 31, byte 31 kept", "Oakridge Meadows", longWinner, "oakrmead.sc4", 5,
         kName0, FieldBytes(longWinner.substr(0, 31), kWinnerWidth, 0x5A), 5, kFile0},
        {"short winner zero-filled, byte 31 kept", "Oakridge Meadows", "Ann", "oakrmead.sc4", 5,
         kName0, FieldBytes("Ann", kWinnerWidth, 0x5A), 5, kFile0},
        {"winner without value saves 0", "Oakridge Meadows", "Ann", "oakrmead.sc4", NO_VALUE,
         kName0, FieldBytes("Ann", kWinnerWidth, 0x5A), 0, kFile0},
        {"no winner saves no value", "Oakridge Meadows", "", "oakrmead.sc4", 125000,
         kName0, Bytes(kWinnerWidth, 0), NO_VALUE, kFile0},
        {"emptied name and file cleared", "", "Ann", "", 5,
         Bytes(kNameWidth, 0), FieldBytes("Ann", kWinnerWidth, 0x5A), 5, Bytes(kFileNameWidth, 0)},
        {"a changed name and file are written, zero-filled", "Other Name", "Ann", "other.sc4", 5,
         FieldBytes("Other Name", kNameWidth, 0), FieldBytes("Ann", kWinnerWidth, 0x5A), 5,
         FieldBytes("other.sc4", kFileNameWidth, 0)},
        {"a name and file as long as the fields end inside them", std::string(70, 'N'), "Ann", std::string(20, 'f'), 5,
         FieldBytes(std::string(63, 'N'), kNameWidth, 0), FieldBytes("Ann", kWinnerWidth, 0x5A), 5,
         FieldBytes(std::string(15, 'f'), kFileNameWidth, 0)},
    };
    for (const RebuildCase& c : cases) {
        SCOPED_TRACE(c.what);
        IndexBlock block = SampleBlock();
        CIndexEntry entry;
        entry.m_nSlot = kSlot;
        entry.m_strName = c.name;
        entry.m_strWinner = c.winner;
        entry.m_strFile = c.file;
        entry.m_nValue = c.value;
        RebuildSlot(block, kSlot, entry);

        EXPECT_EQ(FieldOf(block, kNameField, kSlot), c.expectedName);
        EXPECT_EQ(FieldOf(block, kWinnerField, kSlot), c.expectedWinner);
        EXPECT_EQ(static_cast<int32_t>(ReadLE32(&block[kValueField.At(kSlot)])), c.expectedValue);
        EXPECT_EQ(FieldOf(block, kFileNameField, kSlot), c.expectedFile);

        // Nothing else moves: put the slot's original fields back and compare the whole block.
        PutField(block, kNameField, kSlot, kName0);
        PutField(block, kWinnerField, kSlot, kWinner0);
        PutField(block, kFileNameField, kSlot, kFile0);
        WriteLE32(&block[kValueField.At(kSlot)], 777);
        EXPECT_EQ(block, SampleBlock());
    }
}

// The position in the vector is the slot number, as entries[kSlot + 1] shows. The same call takes
// owning and raw pointers.
TEST(RebuildBlockFromEntries, SlotIsThePositionAndNullLeavesTheSlot) {
    const IndexBlock original = SampleBlock();
    std::vector<std::unique_ptr<CIndexEntry>> entries;
    for (int slot = 0; slot < kIndexSlotCount; ++slot)
        entries.push_back(std::make_unique<CIndexEntry>(EntryFromBlock(original, slot)));

    IndexBlock block = original;
    RebuildBlockFromEntries(block, entries);
    // Entries read straight from the block must write back the same bytes, including the junk
    // after the NULs and the 0x5A.
    EXPECT_EQ(block, original) << "unedited entries change the block";

    entries[kSlot + 1]->m_strWinner.clear();  // e.g. a repaired slot
    std::vector<CIndexEntry*> raw;
    for (auto& entry : entries) raw.push_back(entry.get());
    raw[kSlot] = nullptr;
    IndexBlock blockWithNull = original;
    // A marker value that only a write to kSlot could overwrite, showing the null entry left the
    // slot alone.
    WriteLE32(&blockWithNull[kValueField.At(kSlot)], 4242);
    RebuildBlockFromEntries(blockWithNull, raw);
    EXPECT_EQ(ReadLE32(&blockWithNull[kValueField.At(kSlot)]), 4242u) << "a null entry touched its slot";
    // Clearing the winner of kSlot + 1 zeroes its whole winner field and stores NO_VALUE in place
    // of 125000.
    EXPECT_EQ(FieldOf(blockWithNull, kWinnerField, kSlot + 1), Bytes(kWinnerWidth, 0));
    EXPECT_EQ(static_cast<int32_t>(ReadLE32(&blockWithNull[kValueField.At(kSlot + 1)])), NO_VALUE);
}

// Each byte as its own literal run: a valid file that no encoder of ours would write.
Bytes CodeAsSingleLiterals(const unsigned char* data, size_t size) {
    // A control byte of 0x00 is a literal run of one byte, as 0x07 takes eight in the malformed
    // input test. The result is two bytes per data byte plus four for the checksum.
    Bytes coded;
    for (size_t i = 0; i < size; ++i) {
        coded.push_back(0x00);
        coded.push_back(data[i]);
    }
    coded.resize(coded.size() + 4);  // the checksum is not looked at on loading
    return coded;
}

// Loading decodes the runs and then undoes the scrambling. Saving scrambles, encodes with
// EncodeRuns and appends the Plus checksum little-endian, so the single-literal input comes back
// in EncodeRuns's form.
TEST(IndexFile, LoadThenSaveWritesTheBlockBackInCanonicalRuns) {
    const IndexBlock original = SampleBlock();
    IndexBlock scrambled = original;
    ScrambleBlock(scrambled.data());
    const Bytes file = CodeAsSingleLiterals(scrambled.data(), scrambled.size());

    IndexBlock block{};
    const IndexLoadResult loaded = LoadIndexBlock(block, file.data(), file.size());
    ASSERT_EQ(loaded.status, IndexLoadStatus::Loaded);
    ASSERT_EQ(block, original);

    const Bytes saved = SaveIndexBlock(block);
    // EncodeRunsBound sizes the buffer, and the length EncodeRuns returns trims it.
    Bytes expected(EncodeRunsBound(kIndexBlockSize));
    expected.resize(EncodeRuns(scrambled.data(), scrambled.size(), expected.data()));
    const uint32_t checksum = ComputeChecksum(expected.data(), expected.size(), ChecksumSign::Plus);
    expected.resize(expected.size() + 4);
    WriteLE32(&expected[expected.size() - 4], checksum);
    EXPECT_EQ(saved, expected);
}

TEST(IndexFile, BlockThatScramblesToEqualBytesSavesAs242Bytes) {
    IndexBlock block;
    block.fill(0x6B);
    UnscrambleBlock(block.data());  // its scrambled form is 14,864 bytes of 0x6B
    const Bytes saved = SaveIndexBlock(block);
    ASSERT_EQ(saved.size(), 242u);
    // All of the 242 bytes but the last four are runs; those four hold the Plus checksum of the
    // first 238.
    EXPECT_EQ(ReadLE32(&saved[238]), ComputeChecksum(saved.data(), 238, ChecksumSign::Plus));
}

// Each round edits only the winner of kSlot + 1, then saves and reloads. The reloaded block must
// equal the edited one, so over three saves neither the opaque bytes nor anything else drifts.
TEST(IndexFile, OpaqueBytesSurviveRepeatedEditsAndSaves) {
    IndexBlock block = SampleBlock();
    for (int round = 0; round < 3; ++round) {
        CIndexEntry entry = EntryFromBlock(block, kSlot + 1);
        entry.m_strWinner = "Round " + std::to_string(round);
        RebuildSlot(block, kSlot + 1, entry);
        const Bytes file = SaveIndexBlock(block);
        IndexBlock reloaded{};
        ASSERT_TRUE(LoadIndexBlock(reloaded, file.data(), file.size()).Ok());
        ASSERT_EQ(reloaded, block);
        block = reloaded;
    }
    EXPECT_EQ(0, std::memcmp(&block[kOpaqueOffset], kOpaque, kOpaqueWidth));
    EXPECT_EQ(EntryFromBlock(block, kSlot + 1).m_strWinner, "Round 2");
}

}  // namespace
