/*
 * Turns journal headers and records into bytes and reads them back, and supplies the hashes that
 * name a journal's file and identify the index bytes it belongs to. Writer appends little-endian
 * numbers and length-prefixed texts. Reader takes them back within bounds and latches any failure,
 * so a parser can read several fields and test Ok once. ReadJournal checks the header's CRC-32,
 * then walks the records one at a time with a fresh Reader for each, hands every payload to
 * ReadRecordPayload, and stops at the first record that fails.
 */
#include "index/RecoveryJournal.h"
#include <array>
#include <cstring>

namespace {

const char kMagic[8] = {'T', 'O', 'L', 'V', 'A', 'J', 'N', 'L'};
constexpr uint32_t kVersion = 1;
// Nothing the program writes comes near these; anything larger is damage, not a record.
constexpr uint32_t kMaxPathLength = 32768;
// 16 << 20 bytes is 16 MiB; it caps both a record's payload length and each text inside an entry.
constexpr uint32_t kMaxPayload = 16u << 20;

// The FNV-1a 64-bit hash; passing an earlier result as hash continues it over more bytes.
uint64_t Fnv1a64(const unsigned char* bytes, size_t size, uint64_t hash = 0xCBF29CE484222325ull) {
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// Upper-cases ASCII letters and turns '/' into a backslash, so "c:/a/B.idx" and "C:\A\b.idx" fold
// to the same text; every other byte, non-ASCII included, stays.
char FoldCase(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : (c == '/' ? '\\' : c);
}

class Writer {
public:
    void U8(uint8_t v) { m_bytes.push_back(v); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) m_bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    void Text(const std::string& text) {
        U32(static_cast<uint32_t>(text.size()));
        Bytes(text.data(), text.size());
    }
    std::vector<unsigned char>& Out() { return m_bytes; }

private:
    std::vector<unsigned char> m_bytes;
};

// Reads within [bytes, bytes + size); every read past the end fails and keeps failing.
class Reader {
public:
    Reader(const unsigned char* bytes, size_t size) : m_p(bytes), m_left(size) {}
    bool Ok() const { return m_ok; }
    size_t Left() const { return m_left; }
    // On failure m_ok latches false and nothing is copied or consumed, so the caller's buffer
    // keeps its starting value; U8 and U32 zero theirs first for that reason.
    bool Take(void* out, size_t n) {
        if (!m_ok || n > m_left) return m_ok = false;
        if (n) std::memcpy(out, m_p, n);
        m_p += n;
        m_left -= n;
        return true;
    }
    uint8_t U8() {
        uint8_t v = 0;
        Take(&v, 1);
        return v;
    }
    uint32_t U32() {
        unsigned char b[4] = {};
        Take(b, 4);
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
               static_cast<uint32_t>(b[3]) << 24;
    }
    // The low half is read first, matching the byte order Writer::U64 produces.
    uint64_t U64() {
        const uint64_t low = U32();
        return low | static_cast<uint64_t>(U32()) << 32;
    }
    // A length above limit or above the bytes left fails before anything is copied, so a damaged
    // length never builds a string larger than the input.
    std::string Text(uint32_t limit) {
        const uint32_t n = U32();
        if (!m_ok || n > limit || n > m_left) {
            m_ok = false;
            return {};
        }
        std::string text(reinterpret_cast<const char*>(m_p), n);
        m_p += n;
        m_left -= n;
        return text;
    }

private:
    const unsigned char* m_p;
    size_t m_left;
    bool m_ok = true;
};

bool ReadRecordPayload(const unsigned char* bytes, size_t size, CJournalRecord& record) {
    Reader in(bytes, size);
    const uint8_t kind = in.U8();
    // Kind must be Change, JoinedChange or Undo (1 to 3); a zero byte or anything above Undo
    // rejects the record.
    if (kind < CJournalRecord::Change || kind > CJournalRecord::Undo) return false;
    record.kind = static_cast<CJournalRecord::Kind>(kind);
    const uint32_t count = in.U32();
    // Each entry takes at least 17 bytes, so a count the payload cannot hold is damage.
    if (!in.Ok() || count > in.Left() / 17) return false;
    // Seventeen is slot 1 + value 4 + three 4-byte text lengths with every text empty; for
    // example, 40 bytes left allow at most 2 entries.
    record.entries.resize(count);
    for (CIndexEntry& entry : record.entries) {
        entry.m_nSlot = in.U8();
        entry.m_nValue = static_cast<int32_t>(in.U32());
        entry.m_strName = in.Text(kMaxPayload);
        entry.m_strWinner = in.Text(kMaxPayload);
        entry.m_strFile = in.Text(kMaxPayload);
        // m_nSlot comes from a single byte and is never negative, so only the upper bound needs
        // checking.
        if (!in.Ok() || entry.m_nSlot >= kIndexSlotCount) return false;
    }
    // Bytes left after the last entry make the record invalid, so the stored length and the
    // contents must agree exactly.
    return in.Ok() && in.Left() == 0;
}

}  // namespace

CIndexBytesId IdentifyIndexBytes(const unsigned char* bytes, size_t size) {
    return {static_cast<uint64_t>(size), Fnv1a64(bytes, size)};
}

// The standard reflected CRC-32 (polynomial 0xEDB88320, start and final XOR with all ones); the
// table is built once, on the first call.
uint32_t Crc32(const unsigned char* bytes, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string JournalFileName(const std::string& fullIndexPath) {
    std::string folded(fullIndexPath.size(), '\0');
    for (size_t i = 0; i < fullIndexPath.size(); ++i) folded[i] = FoldCase(fullIndexPath[i]);
    const uint64_t hash = Fnv1a64(reinterpret_cast<const unsigned char*>(folded.data()), folded.size());
    static const char kHex[] = "0123456789abcdef";
    std::string name(16, '0');
    // Lower-case hex with the most significant nibble first: a hash of 0x00000000000000ff gives
    // "00000000000000ff.journal".
    for (int i = 0; i < 16; ++i) name[i] = kHex[(hash >> (60 - 4 * i)) & 0xF];
    return name + ".journal";
}

bool SameIndexPath(const std::string& a, const std::string& b) {
    // Compares byte by byte after FoldCase, so slash and backslash count as equal; nothing else is
    // normalised, so "C:\a\..\b" and "C:\b" differ.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

std::vector<unsigned char> EncodeJournalHeader(const CJournalHeader& header) {
    Writer out;
    out.Bytes(kMagic, sizeof kMagic);
    out.U32(kVersion);
    out.U64(header.opened.size);
    out.U64(header.opened.hash);
    out.U64(header.madeAt);
    out.Text(header.indexPath);
    // The CRC covers every byte written so far, magic through path, and leaves itself out;
    // ReadJournal recomputes it over the same span.
    out.U32(Crc32(out.Out().data(), out.Out().size()));
    return std::move(out.Out());
}

std::vector<unsigned char> EncodeJournalRecord(const CJournalRecord& record) {
    Writer payload;
    payload.U8(record.kind);
    payload.U32(static_cast<uint32_t>(record.entries.size()));
    for (const CIndexEntry& entry : record.entries) {
        payload.U8(static_cast<uint8_t>(entry.m_nSlot));
        payload.U32(static_cast<uint32_t>(entry.m_nValue));
        payload.Text(entry.m_strName);
        payload.Text(entry.m_strWinner);
        payload.Text(entry.m_strFile);
    }
    // The payload is built separately so that its length and CRC can come before it; a whole
    // record takes 8 + payload bytes.
    Writer out;
    out.U32(static_cast<uint32_t>(payload.Out().size()));
    out.U32(Crc32(payload.Out().data(), payload.Out().size()));
    out.Bytes(payload.Out().data(), payload.Out().size());
    return std::move(out.Out());
}

CJournalContents ReadJournal(const unsigned char* bytes, size_t size) {
    CJournalContents contents;
    Reader in(bytes, size);
    char magic[sizeof kMagic] = {};
    // A wrong magic or version returns the empty contents: headerOk false and wholeLength 0.
    if (!in.Take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return contents;
    if (in.U32() != kVersion) return contents;
    contents.header.opened.size = in.U64();
    contents.header.opened.hash = in.U64();
    contents.header.madeAt = in.U64();
    contents.header.indexPath = in.Text(kMaxPathLength);
    // The header bytes before the CRC; for a 20-byte path this is 8 magic + 4 version + 24 numbers
    // + 4 length + 20 = 60.
    const size_t headerLength = size - in.Left();
    const uint32_t check = in.U32();
    // Any failure after the magic also throws away the partly filled header.
    if (!in.Ok() || check != Crc32(bytes, headerLength)) return CJournalContents{};
    contents.headerOk = true;
    contents.wholeLength = size - in.Left();

    // Each record gets its own Reader over the remaining bytes, so a bad record ends the walk
    // while wholeLength still counts only whole records.
    while (contents.wholeLength < size) {
        Reader record(bytes + contents.wholeLength, size - contents.wholeLength);
        const uint32_t length = record.U32();
        const uint32_t crc = record.U32();
        // The length is checked against kMaxPayload and the bytes left before it is used, so a
        // damaged length cannot send the CRC past the end.
        if (!record.Ok() || length > kMaxPayload || length > record.Left()) break;
        const unsigned char* payload = bytes + contents.wholeLength + 8;
        CJournalRecord read;
        if (Crc32(payload, length) != crc || !ReadRecordPayload(payload, length, read)) break;
        contents.records.push_back(std::move(read));
        contents.wholeLength += 8 + static_cast<size_t>(length);
    }
    // Example: 60 header bytes, two records of 8 + 30 bytes and 5 stray bytes make size 141;
    // wholeLength ends at 136 and tornTail is true.
    contents.tornTail = contents.wholeLength < size;
    return contents;
}
