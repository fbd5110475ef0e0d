// Checks a scenario file as its bytes come in, piece by piece, and answers what decoding the whole
// 2,065,677-byte image would: whether the runs are well-formed, both checksums, the slot byte, the
// name and the winner. Only a small buffer is held: the file is never kept whole and the image is
// never made, so checking a file costs little more than reading it. Portable; reading the file is
// the caller's job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "index/ScenarioImage.h"

// What a scenario file says of itself.
struct ScenarioFields {
    ScenarioDecode decode;
    unsigned char slotByte = 0;  // the image's slot byte; 0 when the runs stop short of it
    std::string name;            // the texts up to their first NUL, or to the image's end;
    std::string winner;          // bytes the runs do not reach count as zero

    int SlotNumber() const { return ScenarioSlotFrom(decode, slotByte); }
};

class CScenarioScan {
public:
    static constexpr size_t kDefaultBufferSize = 64 * 1024;
    static constexpr size_t kMinBufferSize = 512;  // room for the longest run and what lags behind it

    // fileLength: the file's length in bytes. A file longer than kMaxScenarioFileSize is not
    // looked at (no bytes are asked for), nor is one too short to hold a checksum. plainChecksum
    // takes the checksum a byte at a time, as on a processor without SSE2 (for tests).
    explicit CScenarioScan(uint64_t fileLength, size_t bufferSize = kDefaultBufferSize, bool plainChecksum = false);

    CScenarioScan(const CScenarioScan&) = delete;
    CScenarioScan& operator=(const CScenarioScan&) = delete;

    // Where the file's next bytes go, and how many of them fit (`room`); nullptr and 0 once every
    // byte the file has is in.
    unsigned char* Space(size_t& room);
    // `count` bytes, at most the room Space gave, were put where it pointed.
    void Took(size_t count);
    // The answers, once. Bytes not handed in count as zero, as a short read leaves them.
    ScenarioFields Finish();

private:
    // One piece of text from the image, gathered from the runs that cover it.
    struct TextCapture {
        size_t start;
        std::string text;
        bool ended = false;
        void Take(size_t w, size_t count, const unsigned char* literal, unsigned char fill);
    };

    size_t PayloadInBuffer() const;
    bool PayloadComplete() const { return m_base + m_have >= m_payloadEnd; }
    void Process();
    bool ExactStep();
    void Capture(size_t count, const unsigned char* literal, unsigned char fill);
    void Compact();

    std::unique_ptr<unsigned char[]> m_buffer;
    size_t m_capacity;
    size_t m_length = 0;      // the file's bytes
    size_t m_payloadEnd = 0;  // where the trailing checksum starts
    bool m_refused = false;   // too long to be a scenario file: not read
    size_t m_base = 0;        // file position of m_buffer[0]
    size_t m_have = 0;        // bytes in the buffer

    // The runs: m_p is the next control byte (in the buffer), m_w where its output would go.
    size_t m_p = 0;
    size_t m_w = 0;
    bool m_walking = true;
    DecodeStatus m_status = DecodeStatus::Complete;

    // The checksum: eight bytes a step where the processor allows, else one by one; m_k is the
    // next byte to add (in the buffer), m_recent the block state between pieces.
    bool m_blocks = false;
    bool m_started = false;
    size_t m_k = 0;
    uint32_t m_sum = 0;
    unsigned char m_recent[16] = {};

    unsigned char m_stored[kChecksumSize] = {};
    TextCapture m_winner{kScenarioWinnerOffset, {}};
    TextCapture m_name{kScenarioNameOffset, {}};
    unsigned char m_slotByte = 0;
    bool m_slotSeen = false;
    size_t m_nextCapture = kScenarioWinnerOffset;  // runs ending at or before it need no capture
};

// A whole file in memory, handed to a scan `piece` bytes at a time.
ScenarioFields ScanScenarioBytes(const unsigned char* bytes, size_t n,
                                 size_t piece = CScenarioScan::kDefaultBufferSize,
                                 size_t bufferSize = CScenarioScan::kDefaultBufferSize, bool plainChecksum = false);
