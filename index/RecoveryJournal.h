#pragma once
// The byte format of the recovery journal: a header that names the index file and the exact bytes
// it was opened from, then one self-checking record per change to the entries. Nothing here
// touches a file; the program writes and reads the bytes elsewhere.
//
// Header: "TOLVAJNL", version (u32), index size (u64), index hash (u64), time made (u64, the
// platform's file time), path length (u32), path, CRC-32 of everything before it (u32).
// Record: payload length (u32), CRC-32 of the payload (u32), payload: kind (u8), entry count (u32),
// then per entry: slot (u8), value (i32), name, winner, file (each a u32 length and its bytes).
// Numbers are little-endian. A record that ends early or fails its check ends the journal.
#include "index/IndexEntry.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bytes an index was read from, identified by their length and a 64-bit hash.
struct CIndexBytesId {
    uint64_t size = 0;
    uint64_t hash = 0;
    bool operator==(const CIndexBytesId& other) const { return size == other.size && hash == other.hash; }
    bool operator!=(const CIndexBytesId& other) const { return !(*this == other); }
};

CIndexBytesId IdentifyIndexBytes(const unsigned char* bytes, size_t size);

uint32_t Crc32(const unsigned char* bytes, size_t size);

// The journal's file name for an index: a hash of its full path, the same for every spelling of
// the path that differs only in letter case.
std::string JournalFileName(const std::string& fullIndexPath);

// True when two full paths name the same file on a file system that ignores letter case.
bool SameIndexPath(const std::string& a, const std::string& b);

struct CJournalHeader {
    std::string indexPath;
    CIndexBytesId opened;
    uint64_t madeAt = 0;
};

struct CJournalRecord {
    enum Kind : uint8_t {
        Change = 1,      // a step of its own
        JoinedChange,    // joins the step before (one paste writing several cells)
        Undo,            // the last step taken back; the entries are those it put back
    };
    Kind kind = Change;
    std::vector<CIndexEntry> entries;  // as they are after the change
};

std::vector<unsigned char> EncodeJournalHeader(const CJournalHeader& header);
std::vector<unsigned char> EncodeJournalRecord(const CJournalRecord& record);

struct CJournalContents {
    bool headerOk = false;
    CJournalHeader header;
    std::vector<CJournalRecord> records;
    size_t wholeLength = 0;  // bytes up to the end of the last whole record
    bool tornTail = false;   // bytes after that which do not make a whole record
};

// Reads what can be trusted: the header and the whole records after it, stopping at the first
// record that is cut short, fails its checksum or does not make sense (a slot outside 0 .. 127).
CJournalContents ReadJournal(const unsigned char* bytes, size_t size);
