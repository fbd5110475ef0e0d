// The scenario image as a whole: the bytes of a .sc4 file in, the image, its checksums and the
// slot it claims out. The reader itself does not make the image (see ScenarioScan); this is the
// plain form its answers are measured and tested against. Portable.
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

// The claimed slot byte (0 .. 255) when the checksums agree, the negated byte when
// they do not, kInvalidSlot when the file is not well-formed.
int ScenarioSlotNumber(const ScenarioDecode& decode, const unsigned char* image);
// The same for a slot byte taken from the image.
int ScenarioSlotFrom(const ScenarioDecode& decode, unsigned char claimed);

inline const char* ScenarioNameText(const unsigned char* image) {
    return reinterpret_cast<const char*>(image + kScenarioNameOffset);
}
inline const char* ScenarioWinnerText(const unsigned char* image) {
    return reinterpret_cast<const char*>(image + kScenarioWinnerOffset);
}
