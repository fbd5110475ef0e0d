// Window-free core of the scenario index: the checksum, the run coding shared by
// scenario files and the index file, the scrambling and layout of the index block,
// and the block logic the document builds on. Everything here is pure: no files,
// no windows, no global state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CIndexEntry;

// ---------------------------------------------------------------------------
// Little-endian numbers and fixed-width texts

inline uint32_t ReadLE32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

inline void WriteLE32(unsigned char* bytes, uint32_t value) {
    bytes[0] = static_cast<unsigned char>(value);
    bytes[1] = static_cast<unsigned char>(value >> 8);
    bytes[2] = static_cast<unsigned char>(value >> 16);
    bytes[3] = static_cast<unsigned char>(value >> 24);
}

// The text of a fixed-width field: up to the first NUL, or the whole field when
// it holds no NUL. Never reads past the field.
std::string ReadFieldText(const unsigned char* field, size_t width);

// ---------------------------------------------------------------------------
// Checksum

enum class ChecksumSign { Minus, Plus };

constexpr uint32_t kChecksumBias = 108156;  // 0x1A67C, subtracted or added at the end
constexpr size_t kChecksumSize = 4;         // trailing LE word of every coded file

uint32_t ComputeChecksum(const unsigned char* data, size_t len, ChecksumSign sign);

// ---------------------------------------------------------------------------
// Run coding: control byte c >= 0 copies the next c + 1 bytes, c < 0 repeats the
// next byte 1 - c times. A coded file is the runs followed by a 4-byte checksum.

enum class DecodeStatus {
    Complete,           // the runs end exactly where the trailing four bytes begin
    TooShort,           // fewer than four bytes: no stored checksum, nothing decoded
    SourceOverrun,      // a run's data reaches into the trailing four bytes or past the end
    DestinationOverrun  // a run would write past the destination's capacity
};

struct DecodeResult {
    DecodeStatus status = DecodeStatus::TooShort;
    uint32_t storedChecksum = 0;  // LE value of the last four bytes; 0 when TooShort
    size_t bytesWritten = 0;      // bytes produced by the runs that were decoded

    bool WellFormed() const { return status == DecodeStatus::Complete; }
};

// Decodes the runs of source[0 .. length - 5] into destination. A run that does not
// fit wholly (its data past the payload, or its output past `capacity`) is not
// decoded; decoding stops there and the status says why. Never reads outside
// source[0 .. length - 1] nor writes outside destination[0 .. capacity - 1]; bytes
// past bytesWritten (inside the capacity) may be overwritten with scratch.
DecodeResult DecodeRuns(unsigned char* destination, const unsigned char* source, size_t length,
                        size_t capacity);

// DecodeRuns, and ComputeChecksum of the payload (source bytes 0 .. length - 5, nothing
// when length < 4) with the given sign, in one pass: interleaved, the two cost little
// more than the decoding alone.
DecodeResult DecodeRunsAndChecksum(unsigned char* destination, const unsigned char* source, size_t length,
                                   size_t capacity, ChecksumSign sign, uint32_t& checksum);

enum class RunKind { Literal, Repeat };

struct RunChoice {
    RunKind kind;
    size_t length;
};

constexpr size_t kMaxRunWindow = 125;

// The run that codes data[p ..] within a window of n bytes (1 <= n, p + n <= size).
// A literal run stops just before the first pair of equal bytes; the look-ahead one
// byte past the window counts only when that byte lies inside data.
RunChoice FindRun(const unsigned char* data, size_t size, size_t p, size_t n);

// Worst case coded size of `size` bytes for any coder (a one-byte literal costs two);
// also the longest file a decoder can take as `size` bytes.
constexpr size_t EncodeRunsBound(size_t size) { return 2 * size; }

// Longest output of EncodeRuns itself: a literal that ends before its window is always
// followed by a repeat of two bytes or more, so the worst is a one-byte literal and a
// two-byte repeat, four coded bytes for three, plus the control byte of a final literal.
constexpr size_t EncodeRunsMaxLength(size_t size) { return size + size / 3 + 1; }

// Codes data[0 .. size - 1] as runs of at most 125 bytes into `out`, which must hold
// EncodeRunsBound(size) bytes. Returns the coded length.
size_t EncodeRuns(const unsigned char* data, size_t size, unsigned char* out);

// ---------------------------------------------------------------------------
// Scenario image (the decoded payload of a .sc4 file)

constexpr size_t kScenarioImageSize = 2065677;      // 0x1F850D
constexpr size_t kScenarioWinnerOffset = 1678292;   // 0x199BD4, NUL-terminated text
constexpr size_t kScenarioNameOffset = 2065172;     // 0x1F8314, NUL-terminated text
constexpr size_t kScenarioSlotOffset = 2065234;     // 0x1F8352, one unsigned byte

// ---------------------------------------------------------------------------
// Index block (the decoded, unscrambled content of sc.idx)

constexpr size_t kIndexBlockSize = 14864;  // 0x3A10
constexpr int kIndexSlotCount = 128;
constexpr int32_t NO_VALUE = INT32_MIN;    // 0x80000000: the slot has no value

struct BlockField {
    size_t offset;  // start of the table in the block
    size_t width;   // bytes per slot
    size_t At(int slot) const { return offset + width * static_cast<size_t>(slot); }
};

constexpr size_t kFileNameOffset = 0;
constexpr size_t kFileNameWidth = 16;
constexpr size_t kNameOffset = 2048;
constexpr size_t kNameWidth = 64;
constexpr size_t kValueOffset = 10240;
constexpr size_t kValueWidth = 4;
constexpr size_t kWinnerOffset = 10752;
constexpr size_t kWinnerWidth = 32;
constexpr size_t kOpaqueOffset = 14848;  // held as read, written back unchanged
constexpr size_t kOpaqueWidth = 16;

constexpr BlockField kFileNameField{kFileNameOffset, kFileNameWidth};
constexpr BlockField kNameField{kNameOffset, kNameWidth};
constexpr BlockField kValueField{kValueOffset, kValueWidth};
constexpr BlockField kWinnerField{kWinnerOffset, kWinnerWidth};

using IndexBlock = std::array<unsigned char, kIndexBlockSize>;

constexpr uint32_t IndexScrambleKey = 0x5B2E7A1D;
constexpr size_t kIndexBlockWords = kIndexBlockSize / 4;  // 3,716

// Scrambling as stored in the file, over all 3,716 LE words; exact inverses.
void ScrambleBlock(unsigned char* block);
void UnscrambleBlock(unsigned char* block);

// ---------------------------------------------------------------------------
// Index file <-> block

enum class IndexLoadStatus {
    Loaded,    // runs decoded and unscrambled into the block
    Empty,     // zero-length file: nothing decoded, the block is as it was
    TooShort,  // 1 to 3 bytes: no checksum, not an index; the block is as it was
    Malformed  // runs overrun the file or the block; the block is as it was
};

struct IndexLoadResult {
    IndexLoadStatus status = IndexLoadStatus::Malformed;
    size_t bytesDecoded = 0;  // < kIndexBlockSize means the rest kept its previous content

    bool Ok() const { return status == IndexLoadStatus::Loaded || status == IndexLoadStatus::Empty; }
};

// Decodes n file bytes into the block and unscrambles it. The block changes only when
// the result is Ok; a short but well-formed file replaces the bytes it covers and the
// rest of the block keeps its previous content. The stored checksum is not checked.
IndexLoadResult LoadIndexBlock(IndexBlock& block, const unsigned char* fileBytes, size_t n);

// The bytes of an index file for the block: scrambled copy, runs, checksum (plus, LE).
std::vector<unsigned char> SaveIndexBlock(const IndexBlock& block);

// The entry of one slot (0 .. 127) as the block holds it.
CIndexEntry EntryFromBlock(const IndexBlock& block, int slot);

// Writes one entry back into slot `slot` of the block:
//  - name empty: 64 zero bytes; the same text as the field holds: the bytes stay; another
//    text: at most 63 characters, the rest of the field zero;
//  - winner non-empty: at most 31 characters, the rest of the first 31 bytes zero,
//    the 32nd byte kept; winner empty: 32 zero bytes;
//  - value: winner non-empty: the value with NO_VALUE turned into 0, else NO_VALUE;
//  - file: as the name, with at most 15 characters.
void RebuildSlot(IndexBlock& block, int slot, const CIndexEntry& entry);

// Rebuilds every slot from entries[i] (slot i = position). `entries` is any indexable
// container of pointers (raw or smart) to CIndexEntry; null elements leave their slot
// untouched, elements past slot 127 are ignored.
template <class Entries>
void RebuildBlockFromEntries(IndexBlock& block, const Entries& entries) {
    const size_t count = entries.size() < static_cast<size_t>(kIndexSlotCount)
                             ? entries.size()
                             : static_cast<size_t>(kIndexSlotCount);
    for (size_t i = 0; i < count; ++i) {
        if (entries[i]) RebuildSlot(block, static_cast<int>(i), *entries[i]);
    }
}
