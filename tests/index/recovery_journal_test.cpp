// The recovery journal's bytes: what is written reads back, and a journal cut or damaged anywhere
// gives exactly its whole records before the damage.
#include "index/RecoveryJournal.h"
#include <gtest/gtest.h>
#include <cstring>

namespace {

// Builds an entry with a stored name and file by default, so callers give only the slot, winner
// and value.
CIndexEntry Entry(int slot, const std::string& winner, int32_t value, const std::string& name = "Pine Hollow",
                  const std::string& file = "pine.sc4") {
    CIndexEntry entry;
    entry.m_nSlot = slot;
    entry.m_strName = name;
    entry.m_strWinner = winner;
    entry.m_strFile = file;
    entry.m_nValue = value;
    return entry;
}

// Fixed header fields, so the written and read-back headers can be compared field by field.
CJournalHeader Header() {
    CJournalHeader header;
    header.indexPath = "C:\\Games\\RCT\\Scenarios\\sc.idx";
    header.opened = {4711, 0x0123456789ABCDEFull};
    header.madeAt = 0x01DB4D2A12345678ull;
    return header;
}

// One record of each kind. The second carries a 12-byte winner with an embedded tab and NUL, a
// 300-byte winner, a negative value, an empty name and file, and slot 127, one below the slot 128
// refused further down.
std::vector<CJournalRecord> Records() {
    return {
        {CJournalRecord::Change, {Entry(0, "Mara Lind", 1250)}},
        {CJournalRecord::JoinedChange,
         {Entry(5, std::string("tab\tand\0zero", 12), NO_VALUE), Entry(127, std::string(300, 'w'), -15, "", "")}},
        {CJournalRecord::Undo, {Entry(0, "", NO_VALUE)}},
    };
}

// ASSERT_EQ on the sizes returns from this helper only, so the calling test goes on after a size
// mismatch.
void ExpectSameEntries(const std::vector<CIndexEntry>& a, const std::vector<CIndexEntry>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(SameEntry(a[i], b[i])) << "entry " << i;
}

// ends[0] is where the header ends and ends[i] where record i - 1 ends, so ends has one more
// element than there are records.
struct Journal {
    std::vector<unsigned char> bytes;
    std::vector<size_t> ends;  // where the header and each record end
};

Journal Write() {
    Journal journal;
    journal.bytes = EncodeJournalHeader(Header());
    journal.ends.push_back(journal.bytes.size());
    for (const CJournalRecord& record : Records()) {
        const std::vector<unsigned char> bytes = EncodeJournalRecord(record);
        journal.bytes.insert(journal.bytes.end(), bytes.begin(), bytes.end());
        journal.ends.push_back(journal.bytes.size());
    }
    return journal;
}

}  // namespace

TEST(RecoveryJournal, WhatIsWrittenReadsBack) {
    const Journal journal = Write();
    const CJournalContents read = ReadJournal(journal.bytes.data(), journal.bytes.size());
    ASSERT_TRUE(read.headerOk);
    EXPECT_EQ(read.header.indexPath, Header().indexPath);
    EXPECT_EQ(read.header.opened, Header().opened);
    EXPECT_EQ(read.header.madeAt, Header().madeAt);
    EXPECT_FALSE(read.tornTail);
    EXPECT_EQ(read.wholeLength, journal.bytes.size());
    const std::vector<CJournalRecord> records = Records();
    ASSERT_EQ(read.records.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_EQ(read.records[i].kind, records[i].kind);
        ExpectSameEntries(read.records[i].entries, records[i].entries);
    }
}

// Every length from 0 to the whole journal is tried. A cut inside the header must lose the header
// and every record.
TEST(RecoveryJournal, ACutAnywhereKeepsTheWholeRecordsBeforeIt) {
    const Journal journal = Write();
    for (size_t cut = 0; cut <= journal.bytes.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const CJournalContents read = ReadJournal(journal.bytes.data(), cut);
        if (cut < journal.ends[0]) {
            EXPECT_FALSE(read.headerOk);
            EXPECT_TRUE(read.records.empty());
            continue;
        }
        ASSERT_TRUE(read.headerOk);
        // whole counts the records lying fully inside the cut. A cut exactly at ends[1] gives one
        // record and no torn tail, and one byte further gives one record and a torn tail.
        size_t whole = 0;
        while (whole + 1 < journal.ends.size() && journal.ends[whole + 1] <= cut) ++whole;
        EXPECT_EQ(read.records.size(), whole);
        EXPECT_EQ(read.wholeLength, journal.ends[whole]);
        EXPECT_EQ(read.tornTail, cut != journal.ends[whole]);
    }
}

// Flipping any byte with 0x5A must be caught. In the header the header check fails; inside a
// record the reader keeps only the records before it and reports a torn tail.
TEST(RecoveryJournal, ADamagedByteEndsTheJournalBeforeItsRecord) {
    const Journal journal = Write();
    for (size_t at = 0; at < journal.bytes.size(); ++at) {
        SCOPED_TRACE("byte " + std::to_string(at));
        std::vector<unsigned char> damaged = journal.bytes;
        damaged[at] ^= 0x5A;
        const CJournalContents read = ReadJournal(damaged.data(), damaged.size());
        if (at < journal.ends[0]) {
            EXPECT_FALSE(read.headerOk);
            continue;
        }
        // record ends as the index of the record that holds byte at, which is also how many whole
        // records come before it.
        size_t record = 0;
        while (journal.ends[record + 1] <= at) ++record;
        EXPECT_EQ(read.records.size(), record);
        EXPECT_EQ(read.wholeLength, journal.ends[record]);
        EXPECT_TRUE(read.tornTail);
    }
}

// Each record is framed as a little-endian payload length, then the little-endian Crc32 of the
// payload, then the payload. These payloads pass the CRC, so only the reader's checks on their
// contents can refuse them.
TEST(RecoveryJournal, RecordsThatCheckOutButMakeNoSenseAreRefused) {
    struct Case {
        const char* what;
        std::vector<unsigned char> payload;
    };
    const std::vector<Case> cases = {
        {"slot 128", {1, 1, 0, 0, 0, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"unknown kind", {9, 0, 0, 0, 0}},
        {"count beyond the payload", {1, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"text longer than the payload", {1, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"bytes left over", {1, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = EncodeJournalHeader(Header());
        const uint32_t length = static_cast<uint32_t>(c.payload.size());
        const uint32_t crc = Crc32(c.payload.data(), c.payload.size());
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(length >> (8 * i)));
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(crc >> (8 * i)));
        bytes.insert(bytes.end(), c.payload.begin(), c.payload.end());
        const CJournalContents read = ReadJournal(bytes.data(), bytes.size());
        EXPECT_TRUE(read.headerOk);
        EXPECT_TRUE(read.records.empty());
        EXPECT_TRUE(read.tornTail);
    }
}

// A length that runs past the end of the bytes is treated like a cut, so wholeLength stops at the
// end of the header.
TEST(RecoveryJournal, ALengthFieldPastTheEndIsATornRecord) {
    std::vector<unsigned char> bytes = EncodeJournalHeader(Header());
    const size_t header = bytes.size();
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 2, 3});
    const CJournalContents read = ReadJournal(bytes.data(), bytes.size());
    EXPECT_TRUE(read.headerOk);
    EXPECT_TRUE(read.records.empty());
    EXPECT_EQ(read.wholeLength, header);
}

// The journal name depends on the path alone, ignoring letter case, and is 16 characters followed
// by ".journal". SameIndexPath compares whole paths the same way.
TEST(RecoveryJournal, TheFileNameFollowsThePathWhateverItsLetterCase) {
    const std::string path = "C:\\Games\\RCT\\Scenarios\\sc.idx";
    EXPECT_EQ(JournalFileName(path), JournalFileName("c:\\games\\rct\\SCENARIOS\\SC.IDX"));
    EXPECT_NE(JournalFileName(path), JournalFileName("C:\\Games\\RCT\\Scenarios\\sc2.idx"));
    EXPECT_EQ(JournalFileName(path).size(), 16u + strlen(".journal"));
    EXPECT_TRUE(SameIndexPath(path, "C:\\GAMES\\rct\\scenarios\\SC.idx"));
    EXPECT_FALSE(SameIndexPath(path, "C:\\Games\\RCT\\Scenarios\\sc.idy"));
    EXPECT_FALSE(SameIndexPath(path, path + "x"));
}

// The identity covers both the byte count and the content. Dropping the last byte or changing one
// in the middle changes it, while the same bytes give an equal identity.
TEST(RecoveryJournal, TheIndexBytesAreIdentifiedByLengthAndContent) {
    std::vector<unsigned char> bytes(300, 7);
    const CIndexBytesId id = IdentifyIndexBytes(bytes.data(), bytes.size());
    EXPECT_EQ(id.size, 300u);
    EXPECT_EQ(id, IdentifyIndexBytes(bytes.data(), bytes.size()));
    EXPECT_NE(id, IdentifyIndexBytes(bytes.data(), bytes.size() - 1));
    bytes[150] = 8;
    EXPECT_NE(id, IdentifyIndexBytes(bytes.data(), bytes.size()));
}

// 0xCBF43926 is the well-known check value of the common CRC-32 for "123456789".
TEST(RecoveryJournal, Crc32IsTheUsualOne) {
    const char text[] = "123456789";
    EXPECT_EQ(Crc32(reinterpret_cast<const unsigned char*>(text), 9), 0xCBF43926u);
}
