// The byte-level half of the scenario file reader: the bytes of a .sc4 file in, the
// scenario image, its checksums and the slot it claims out. Portable; reading the
// file is the caller's (CScenarioFile's) job.
#pragma once

#include <cstddef>
#include <cstdint>

#include "index/ScenarioCodec.h"

// The slot of a file that could not be opened, is shorter than four bytes, has
// malformed runs or does not fill the whole image: outside -255 .. 255.
constexpr int kInvalidSlot = -256;

// Longest file that can be well-formed: every coded byte produces at least half a byte.
constexpr uint64_t kMaxScenarioFileSize = EncodeRunsBound(kScenarioImageSize) + kChecksumSize;

// An image buffer: the image plus one NUL guard, so its texts always end inside it.
constexpr size_t kScenarioImageBufferSize = kScenarioImageSize + 1;

struct ScenarioDecode {
    uint32_t computedChecksum = 0;  // over the payload, sign minus
    uint32_t storedChecksum = 0;    // the file's last four bytes; 0 for fewer than four
    bool wellFormed = false;        // runs end at the checksum and fill the whole image
};

// Decodes n file bytes into image (kScenarioImageBufferSize bytes): the runs, zeros for
// every byte they do not reach, the NUL guard. A file longer than kMaxScenarioFileSize
// is not decoded at all.
ScenarioDecode DecodeScenarioImage(const unsigned char* bytes, size_t n, unsigned char* image);

// An all-zero image with its guard: what a file that cannot be opened shows.
void ClearScenarioImage(unsigned char* image);

// The claimed slot byte (0 .. 255) when the checksums agree, the negated byte when
// they do not, kInvalidSlot when the file is not well-formed.
int ScenarioSlotNumber(const ScenarioDecode& decode, const unsigned char* image);

// The reader's answers come from the image's last bytes only: the winner's text, the name and
// the slot byte all lie from the winner's offset on. A fields buffer holds that part of the
// image and the NUL guard.
constexpr size_t kScenarioFieldsOffset = kScenarioWinnerOffset;
constexpr size_t kScenarioFieldsBufferSize = kScenarioImageBufferSize - kScenarioFieldsOffset;
static_assert(kScenarioNameOffset > kScenarioFieldsOffset && kScenarioSlotOffset > kScenarioFieldsOffset,
              "the fields lie in the image's tail");

// DecodeScenarioImage's checks and checksums over the whole file, but only the image from
// kScenarioFieldsOffset on is written, into fields (kScenarioFieldsBufferSize bytes): the
// reader never spends time or memory on the map data before it.
ScenarioDecode DecodeScenarioFields(const unsigned char* bytes, size_t n, unsigned char* fields);
void ClearScenarioFields(unsigned char* fields);
int ScenarioFieldsSlotNumber(const ScenarioDecode& decode, const unsigned char* fields);
inline const char* FieldsNameText(const unsigned char* fields) {
    return reinterpret_cast<const char*>(fields + (kScenarioNameOffset - kScenarioFieldsOffset));
}
inline const char* FieldsWinnerText(const unsigned char* fields) {
    return reinterpret_cast<const char*>(fields + (kScenarioWinnerOffset - kScenarioFieldsOffset));
}

inline const char* ScenarioNameText(const unsigned char* image) {
    return reinterpret_cast<const char*>(image + kScenarioNameOffset);
}
inline const char* ScenarioWinnerText(const unsigned char* image) {
    return reinterpret_cast<const char*>(image + kScenarioWinnerOffset);
}
