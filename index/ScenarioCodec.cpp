#include "index/ScenarioCodec.h"

#include <cstring>

#include "index/ChecksumBlocks.h"
#include "index/IndexEntry.h"

namespace {

using checksum_blocks::RotateLeft;
inline uint32_t RotateRight(uint32_t x, unsigned n) { return (x >> n) | (x << (32 - n)); }

constexpr size_t kWinnerTextMax = kWinnerWidth - 1;  // the 32nd byte is never written

}  // namespace

std::string ReadFieldText(const unsigned char* field, size_t width) {
    const void* nul = std::memchr(field, 0, width);
    const size_t length = nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - field) : width;
    return std::string(reinterpret_cast<const char*>(field), length);
}

namespace {

using namespace checksum_blocks;

#ifdef TOLVA_SSE2_PATHS
// Room the fast loop needs after a run starts: a literal is copied as a fixed 128
// bytes and a repeat filled as a fixed 144, so that no run needs a size-dependent
// copy (a scenario has tens of thousands of short runs).
constexpr size_t kFastSourceRoom = 130;  // control byte + longest literal, inside the payload
constexpr size_t kFastDestinationRoom = 144;

// Decodes runs while both buffers have room for the fixed-size copies; stops at the
// first run without that room and leaves p and w there for the exact loop. Every run
// here fits wholly, so no overrun can happen on this path. With a checksum cursor the
// checksum keeps pace with the runs: its chain of work and the decoder's overlap.
__attribute__((target("sse2"))) void DecodeRunsFast(unsigned char* destination, const unsigned char* source,
                                                    size_t payloadEnd, size_t capacity, size_t& p, size_t& w,
                                                    ChecksumCursor* cursor) {
    while (p < payloadEnd && payloadEnd - p >= kFastSourceRoom && capacity - w >= kFastDestinationRoom) {
        if (cursor) {
            while (BlockFits(cursor->k, p + kFastSourceRoom)) ChecksumBlock(*cursor, source);
        }
        const int control = static_cast<signed char>(source[p]);
        unsigned char* out = destination + w;
        if (control >= 0) {
            const unsigned char* in = source + p + 1;
            for (size_t i = 0; i < 128; i += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
            p += static_cast<size_t>(control) + 2;
            w += static_cast<size_t>(control) + 1;
        } else {
            const __m128i fill = _mm_set1_epi8(static_cast<char>(source[p + 1]));
            for (size_t i = 0; i < kFastDestinationRoom; i += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), fill);
            p += 2;
            w += static_cast<size_t>(1 - control);
        }
    }
}
#endif

// Runs from p, w on, each checked to fit wholly.
void DecodeRunsExact(unsigned char* destination, const unsigned char* source, size_t payloadEnd, size_t capacity,
                     size_t p, size_t w, DecodeResult& result) {
    while (p < payloadEnd) {
        const int control = static_cast<signed char>(source[p]);
        const size_t available = payloadEnd - p - 1;  // payload bytes after the control byte
        if (control >= 0) {
            const size_t count = static_cast<size_t>(control) + 1;
            if (count > available) { result.status = DecodeStatus::SourceOverrun; break; }
            if (count > capacity - w) { result.status = DecodeStatus::DestinationOverrun; break; }
            std::memcpy(destination + w, source + p + 1, count);
            p += count + 1;
            w += count;
        } else {
            const size_t count = static_cast<size_t>(1 - control);
            if (available < 1) { result.status = DecodeStatus::SourceOverrun; break; }
            if (count > capacity - w) { result.status = DecodeStatus::DestinationOverrun; break; }
            std::memset(destination + w, source[p + 1], count);
            p += 2;
            w += count;
        }
    }
    result.bytesWritten = w;
}

// The result for a file of at least four bytes before any run is looked at.
DecodeResult StartResult(const unsigned char* source, size_t payloadEnd) {
    DecodeResult result;
    result.storedChecksum = ReadLE32(source + payloadEnd);
    result.status = DecodeStatus::Complete;
    return result;
}

}  // namespace

uint32_t ComputeChecksum(const unsigned char* data, size_t len, ChecksumSign sign) {
#ifdef TOLVA_SSE2_PATHS
    if (UseChecksumBlocks(len)) {
        ChecksumCursor cursor = StartChecksumBlocks(data);
        return ApplySign(FinishChecksumBlocks(cursor, data, len), sign);
    }
#endif
    return ApplySign(ChecksumBytewise(0, data, len), sign);
}

DecodeResult DecodeRuns(unsigned char* destination, const unsigned char* source, size_t length,
                        size_t capacity) {
    DecodeResult result;
    if (length < kChecksumSize) return result;  // TooShort

    const size_t payloadEnd = length - kChecksumSize;
    result = StartResult(source, payloadEnd);
    size_t p = 0;
    size_t w = 0;
#ifdef TOLVA_SSE2_PATHS
    if (HasSse2()) DecodeRunsFast(destination, source, payloadEnd, capacity, p, w, nullptr);
#endif
    DecodeRunsExact(destination, source, payloadEnd, capacity, p, w, result);
    return result;
}

DecodeResult DecodeRunsAndChecksum(unsigned char* destination, const unsigned char* source, size_t length,
                                   size_t capacity, ChecksumSign sign, uint32_t& checksum) {
    const size_t payloadEnd = length >= kChecksumSize ? length - kChecksumSize : 0;
#ifdef TOLVA_SSE2_PATHS
    if (UseChecksumBlocks(payloadEnd)) {
        DecodeResult result = StartResult(source, payloadEnd);
        ChecksumCursor cursor = StartChecksumBlocks(source);
        size_t p = 0;
        size_t w = 0;
        DecodeRunsFast(destination, source, payloadEnd, capacity, p, w, &cursor);
        DecodeRunsExact(destination, source, payloadEnd, capacity, p, w, result);
        checksum = ApplySign(FinishChecksumBlocks(cursor, source, payloadEnd), sign);
        return result;
    }
#endif
    checksum = ComputeChecksum(source, payloadEnd, sign);
    return DecodeRuns(destination, source, length, capacity);
}

RunChoice FindRun(const unsigned char* data, size_t size, size_t p, size_t n) {
    if (n <= 1) return {RunKind::Literal, 1};
    const unsigned char* s = data + p;
    if (s[1] == s[0]) {
        size_t m = 2;
        while (m < n && s[m] == s[0]) ++m;
        return {RunKind::Repeat, m};
    }
    for (size_t j = 1; j <= n - 1; ++j) {
        if (p + j + 1 >= size) break;  // a byte past the data never counts as equal
        if (s[j] == s[j + 1]) return {RunKind::Literal, j};
    }
    return {RunKind::Literal, n};
}

size_t EncodeRuns(const unsigned char* data, size_t size, unsigned char* out) {
    size_t p = 0;
    size_t written = 0;
    while (p < size) {
        const size_t window = size - p < kMaxRunWindow ? size - p : kMaxRunWindow;
        const RunChoice run = FindRun(data, size, p, window);
        if (run.kind == RunKind::Literal) {
            out[written++] = static_cast<unsigned char>(run.length - 1);
            std::memcpy(out + written, data + p, run.length);
            written += run.length;
        } else {
            out[written++] = static_cast<unsigned char>(1 - static_cast<int>(run.length));
            out[written++] = data[p];
        }
        p += run.length;
    }
    return written;
}

void ScrambleBlock(unsigned char* block) {
    for (size_t i = 0; i < kIndexBlockWords; ++i) {
        unsigned char* word = block + 4 * i;
        WriteLE32(word, RotateRight(ReadLE32(word) + IndexScrambleKey, 5));
    }
}

void UnscrambleBlock(unsigned char* block) {
    for (size_t i = 0; i < kIndexBlockWords; ++i) {
        unsigned char* word = block + 4 * i;
        WriteLE32(word, RotateLeft(ReadLE32(word), 5) - IndexScrambleKey);
    }
}

IndexLoadResult LoadIndexBlock(IndexBlock& block, const unsigned char* fileBytes, size_t n) {
    IndexLoadResult result;
    if (n == 0) {
        result.status = IndexLoadStatus::Empty;
        return result;
    }
    if (n < kChecksumSize) {
        result.status = IndexLoadStatus::TooShort;
        return result;
    }
    IndexBlock decoded;
    const DecodeResult runs = DecodeRuns(decoded.data(), fileBytes, n, decoded.size());
    result.bytesDecoded = runs.bytesWritten;
    if (!runs.WellFormed()) {
        result.status = IndexLoadStatus::Malformed;
        return result;
    }
    // Lay the decoded bytes over the scrambled form of the current block, so that bytes
    // a short file does not reach come back unchanged after unscrambling.
    IndexBlock work = block;
    ScrambleBlock(work.data());
    std::memcpy(work.data(), decoded.data(), runs.bytesWritten);
    UnscrambleBlock(work.data());
    block = work;
    result.status = IndexLoadStatus::Loaded;
    return result;
}

std::vector<unsigned char> SaveIndexBlock(const IndexBlock& block) {
    IndexBlock scrambled = block;
    ScrambleBlock(scrambled.data());
    std::vector<unsigned char> out(EncodeRunsBound(kIndexBlockSize) + kChecksumSize, 0);
    const size_t coded = EncodeRuns(scrambled.data(), scrambled.size(), out.data());
    WriteLE32(out.data() + coded, ComputeChecksum(out.data(), coded, ChecksumSign::Plus));
    out.resize(coded + kChecksumSize);
    return out;
}

CIndexEntry EntryFromBlock(const IndexBlock& block, int slot) {
    CIndexEntry entry;
    entry.m_nSlot = slot;
    if (slot < 0 || slot >= kIndexSlotCount) return entry;
    entry.m_strName = ReadFieldText(&block[kNameField.At(slot)], kNameWidth);
    entry.m_strWinner = ReadFieldText(&block[kWinnerField.At(slot)], kWinnerWidth);
    entry.m_strFile = ReadFieldText(&block[kFileNameField.At(slot)], kFileNameWidth);
    entry.m_nValue = static_cast<int32_t>(ReadLE32(&block[kValueField.At(slot)]));
    return entry;
}

namespace {

// A name or file name is written only when it differs from the field's text, so a field that
// was not changed keeps every byte it was read with; a written text ends inside its field.
void PutChangedText(unsigned char* field, size_t width, const std::string& text) {
    if (text.empty()) {
        std::memset(field, 0, width);
        return;
    }
    if (ReadFieldText(field, width) == text) return;
    const size_t copied = text.size() < width - 1 ? text.size() : width - 1;
    std::memcpy(field, text.data(), copied);
    std::memset(field + copied, 0, width - copied);
}

}  // namespace

void RebuildSlot(IndexBlock& block, int slot, const CIndexEntry& entry) {
    if (slot < 0 || slot >= kIndexSlotCount) return;

    PutChangedText(&block[kNameField.At(slot)], kNameWidth, entry.m_strName);

    unsigned char* winner = &block[kWinnerField.At(slot)];
    if (entry.m_strWinner.empty()) {
        std::memset(winner, 0, kWinnerWidth);
    } else {
        const size_t copied = entry.m_strWinner.size() < kWinnerTextMax ? entry.m_strWinner.size() : kWinnerTextMax;
        std::memcpy(winner, entry.m_strWinner.data(), copied);
        std::memset(winner + copied, 0, kWinnerTextMax - copied);
    }

    int32_t value = NO_VALUE;
    if (!entry.m_strWinner.empty()) value = entry.m_nValue == NO_VALUE ? 0 : entry.m_nValue;
    WriteLE32(&block[kValueField.At(slot)], static_cast<uint32_t>(value));

    PutChangedText(&block[kFileNameField.At(slot)], kFileNameWidth, entry.m_strFile);
}
