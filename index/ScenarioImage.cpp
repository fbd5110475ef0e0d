/*
 * Decodes a whole scenario file in memory into a zero-padded image and maps its checksums and
 * well-formedness to a slot number.
 */
#include "index/ScenarioImage.h"

#include <cstring>

ScenarioDecode DecodeScenarioImage(const unsigned char* bytes, size_t n, unsigned char* image) {
    ScenarioDecode result;
    size_t written = 0;
    // Longer files skip decoding: written stays 0, so the whole buffer is zeroed and wellFormed
    // stays false.
    if (n <= kMaxScenarioFileSize) {
        const DecodeResult decoded =
            DecodeRunsAndChecksum(image, bytes, n, kScenarioImageSize, ChecksumSign::Minus, result.computedChecksum);
        result.storedChecksum = decoded.storedChecksum;
        written = decoded.bytesWritten;
        result.wellFormed = decoded.WellFormed() && written == kScenarioImageSize;
    }
    std::memset(image + written, 0, kScenarioImageBufferSize - written);
    return result;
}

int ScenarioSlotFrom(const ScenarioDecode& decode, unsigned char claimed) {
    if (!decode.wellFormed) return kInvalidSlot;
    // A claimed byte of 7 gives 7 when the checksums agree and -7 when they differ.
    return decode.computedChecksum == decode.storedChecksum ? claimed : -static_cast<int>(claimed);
}

int ScenarioSlotNumber(const ScenarioDecode& decode, const unsigned char* image) {
    return ScenarioSlotFrom(decode, image[kScenarioSlotOffset]);
}
