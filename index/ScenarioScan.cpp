#include "index/ScenarioScan.h"

#include <algorithm>
#include <cstring>

#include "index/ChecksumBlocks.h"

using namespace checksum_blocks;

namespace {

// The longest run: a literal of 128 bytes with its control byte takes 129 file bytes, a repeat
// writes up to 129 image bytes.
constexpr size_t kLongestRun = 129;

struct Run {
    bool literal;
    size_t count;    // image bytes it writes
    size_t advance;  // file bytes it takes, control byte included
};

inline Run RunAt(const unsigned char* control) {
    const int c = static_cast<signed char>(*control);
    if (c >= 0) return {true, static_cast<size_t>(c) + 1, static_cast<size_t>(c) + 2};
    return {false, static_cast<size_t>(1 - c), 2};
}

#ifdef TOLVA_SSE2_PATHS
__attribute__((target("sse2"))) ChecksumCursor LoadCursor(const unsigned char* recent, size_t k) {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(recent)), k};
}

__attribute__((target("sse2"))) void SaveCursor(const ChecksumCursor& cursor, unsigned char* recent, size_t& k) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(recent), cursor.recent);
    k = cursor.k;
}

// Walks the runs that need no checks, with the checksum alongside: a run that lies wholly in the
// buffer's payload and writes wholly before `fastEnd` can neither overrun nor touch a text being
// gathered. One checksum block goes with each run (a run averages more than eight bytes, so the
// checksum lags and SumBlocks finishes it); the two chains of work are independent, so the
// processor overlaps them. Most of an image is long stretches of one byte, coded as repeats
// back to back: eight of those are taken at once.
__attribute__((target("sse2"))) void WalkAndSumFast(const unsigned char* buffer, size_t limit, size_t fastEnd,
                                                    size_t& pos, size_t& out, unsigned char* recent, size_t& k) {
    ChecksumCursor cursor = LoadCursor(recent, k);
    size_t p = pos;  // locals, not the references, so they stay in registers
    size_t w = out;
    const __m128i controlBytes = _mm_set1_epi16(0x00FF);
    while (p + kLongestRun <= limit && w + kLongestRun <= fastEnd) {
        const __m128i next16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer + p));
        if ((_mm_movemask_epi8(next16) & 0x5555) == 0x5555 && w + 8 * kLongestRun <= fastEnd) {
            // Every even byte negative: eight repeats of two bytes each. A repeat with control
            // byte u (unsigned) writes 1 - (u - 256) = 257 - u bytes.
            const __m128i sums = _mm_sad_epu8(_mm_and_si128(next16, controlBytes), _mm_setzero_si128());
            const size_t controls = static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
                                    static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
            w += 8 * 257 - controls;
            p += 16;
            if (BlockFits(cursor.k, limit)) ChecksumBlock(cursor, buffer);
            if (BlockFits(cursor.k, limit)) ChecksumBlock(cursor, buffer);
            continue;
        }
        if (BlockFits(cursor.k, limit)) ChecksumBlock(cursor, buffer);
        const int c = static_cast<signed char>(buffer[p]);
        const int negative = c >> 31;                  // 0 for a literal, -1 for a repeat
        p += 2 + static_cast<size_t>(c & ~negative);  // literal: c + 2; repeat: 2
        w += static_cast<size_t>((c ^ negative) - negative) + 1;  // |c| + 1 either way
    }
    pos = p;
    out = w;
    SaveCursor(cursor, recent, k);
}

__attribute__((target("sse2"))) void SumBlocks(const unsigned char* buffer, size_t limit, unsigned char* recent,
                                               size_t& k) {
    ChecksumCursor cursor = LoadCursor(recent, k);
    while (BlockFits(cursor.k, limit)) ChecksumBlock(cursor, buffer);
    SaveCursor(cursor, recent, k);
}

__attribute__((target("sse2"))) void StartBlocks(const unsigned char* buffer, unsigned char* recent, size_t& k) {
    SaveCursor(StartChecksumBlocks(buffer), recent, k);
}

__attribute__((target("sse2"))) uint32_t FinishBlocks(const unsigned char* buffer, size_t limit,
                                                     const unsigned char* recent, size_t k) {
    ChecksumCursor cursor = LoadCursor(recent, k);
    return FinishChecksumBlocks(cursor, buffer, limit);
}
#endif

}  // namespace

void CScenarioScan::TextCapture::Take(size_t w, size_t count, const unsigned char* literal, unsigned char fill) {
    if (ended || w + count <= start) return;
    // Runs come in order and every run from `start` on passes here, so the text so far ends
    // where this run's new bytes begin.
    const size_t skip = start + text.size() - w;
    const size_t length = count - skip;
    if (literal) {
        const unsigned char* from = literal + skip;
        const void* nul = std::memchr(from, 0, length);
        const size_t taken = nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - from) : length;
        text.append(reinterpret_cast<const char*>(from), taken);
        ended = nul != nullptr;
    } else if (fill == 0) {
        ended = true;
    } else {
        text.append(length, static_cast<char>(fill));
    }
}

CScenarioScan::CScenarioScan(uint64_t fileLength, size_t bufferSize, bool plainChecksum)
    : m_capacity(std::max(bufferSize, kMinBufferSize)) {
    if (fileLength > kMaxScenarioFileSize) {
        m_refused = true;
        return;
    }
    m_length = static_cast<size_t>(fileLength);
    if (m_length < kChecksumSize) return;  // nothing to read: Finish tells it is too short
    m_payloadEnd = m_length - kChecksumSize;
    m_buffer.reset(new unsigned char[m_capacity]);
#ifdef TOLVA_SSE2_PATHS
    m_blocks = !plainChecksum && UseChecksumBlocks(m_payloadEnd);
#else
    (void)plainChecksum;
#endif
}

unsigned char* CScenarioScan::Space(size_t& room) {
    room = 0;
    if (!m_buffer || m_base + m_have >= m_length) return nullptr;
    if (m_capacity - m_have < m_capacity / 2) Compact();
    room = std::min(m_capacity - m_have, m_length - (m_base + m_have));
    return m_buffer.get() + m_have;
}

void CScenarioScan::Took(size_t count) {
    if (!m_buffer) return;
    const size_t from = m_base + m_have;
    count = std::min({count, m_capacity - m_have, m_length - from});
    m_have += count;
    // The trailing four bytes: the stored checksum.
    for (size_t at = std::max(from, m_payloadEnd); at < m_base + m_have; ++at)
        m_stored[at - m_payloadEnd] = m_buffer[at - m_base];
    Process();
}

size_t CScenarioScan::PayloadInBuffer() const {
    return m_payloadEnd > m_base ? std::min(m_have, m_payloadEnd - m_base) : 0;
}

void CScenarioScan::Process() {
    const unsigned char* buffer = m_buffer.get();
    const size_t limit = PayloadInBuffer();
#ifdef TOLVA_SSE2_PATHS
    if (m_blocks && !m_started && limit >= kChecksumHead) {
        StartBlocks(buffer, m_recent, m_k);
        m_started = true;
    }
    for (;;) {
        if (m_started && m_walking) {
            const size_t fastEnd = std::min(m_nextCapture, kScenarioImageSize);
            WalkAndSumFast(buffer, limit, fastEnd, m_p, m_w, m_recent, m_k);
        }
        if (!ExactStep()) break;
    }
    if (m_started) {
        SumBlocks(buffer, limit, m_recent, m_k);
        return;
    }
    if (m_blocks) return;  // the first bytes are not all in yet
#else
    while (ExactStep()) {
    }
#endif
    m_sum = ChecksumBytewise(m_sum, buffer + m_k, limit - m_k);
    m_k = limit;
}

// One run by the exact rules, which every run could take: false when the walk has ended or
// must wait for more bytes.
bool CScenarioScan::ExactStep() {
    if (!m_walking) return false;
    const size_t limit = PayloadInBuffer();
    if (m_p >= limit) {
        if (PayloadComplete()) m_walking = false;  // the runs end exactly at the checksum
        return false;
    }
    const unsigned char* control = m_buffer.get() + m_p;
    const Run run = RunAt(control);
    if (run.advance > limit - m_p) {
        if (PayloadComplete()) {  // its data reaches into the checksum or past the end
            m_status = DecodeStatus::SourceOverrun;
            m_walking = false;
        }
        return false;
    }
    if (run.count > kScenarioImageSize - m_w) {
        m_status = DecodeStatus::DestinationOverrun;
        m_walking = false;
        return false;
    }
    if (m_w + run.count > m_nextCapture) Capture(run.count, run.literal ? control + 1 : nullptr, control[1]);
    m_p += run.advance;
    m_w += run.count;
    return true;
}

void CScenarioScan::Capture(size_t count, const unsigned char* literal, unsigned char fill) {
    m_winner.Take(m_w, count, literal, fill);
    m_name.Take(m_w, count, literal, fill);
    if (!m_slotSeen && m_w <= kScenarioSlotOffset && kScenarioSlotOffset < m_w + count) {
        m_slotByte = literal ? literal[kScenarioSlotOffset - m_w] : fill;
        m_slotSeen = true;
    }
    m_nextCapture = SIZE_MAX;
    for (const TextCapture* text : {&m_winner, &m_name})
        if (!text->ended) m_nextCapture = std::min(m_nextCapture, text->start);
    if (!m_slotSeen) m_nextCapture = std::min(m_nextCapture, kScenarioSlotOffset);
}

// Drops the bytes both the runs and the checksum are done with. What stays is at most a run's
// length: the walk stops only before a run not wholly in, the checksum a block short of the end.
void CScenarioScan::Compact() {
    size_t keep = m_have;
    if (m_walking) keep = std::min(keep, m_p);
#ifdef TOLVA_SSE2_PATHS
    if (m_blocks) keep = std::min(keep, m_started ? m_k - 2 : 0);  // a block reads two bytes back
#endif
    keep = std::min(keep, m_k);
    if (keep == 0) return;
    std::memmove(m_buffer.get(), m_buffer.get() + keep, m_have - keep);
    m_base += keep;
    m_have -= keep;
    if (m_walking) m_p -= keep;
    m_k -= keep;
}

ScenarioFields CScenarioScan::Finish() {
    ScenarioFields fields;
    if (m_refused) return fields;
    size_t room = 0;
    while (unsigned char* space = Space(room)) {
        std::memset(space, 0, room);
        Took(room);
    }
    uint32_t sum = m_sum;
#ifdef TOLVA_SSE2_PATHS
    if (m_started) sum = FinishBlocks(m_buffer.get(), PayloadInBuffer(), m_recent, m_k);
#endif
    fields.decode.computedChecksum = ApplySign(sum, ChecksumSign::Minus);
    if (m_length < kChecksumSize) return fields;  // too short: no runs, no stored checksum
    fields.decode.storedChecksum = ReadLE32(m_stored);
    fields.decode.wellFormed = m_status == DecodeStatus::Complete && m_w == kScenarioImageSize;
    fields.slotByte = m_slotByte;
    fields.name = std::move(m_name.text);
    fields.winner = std::move(m_winner.text);
    return fields;
}

ScenarioFields ScanScenarioBytes(const unsigned char* bytes, size_t n, size_t piece, size_t bufferSize,
                                 bool plainChecksum) {
    CScenarioScan scan(n, bufferSize, plainChecksum);
    size_t given = 0;
    size_t room = 0;
    while (unsigned char* space = scan.Space(room)) {
        const size_t count = std::min({room, piece ? piece : 1, n - given});
        std::memcpy(space, bytes + given, count);
        given += count;
        scan.Took(count);
    }
    return scan.Finish();
}
