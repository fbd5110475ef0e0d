#include "index/ScenarioImage.h"

#include <cstring>

ScenarioDecode DecodeScenarioImage(const unsigned char* bytes, size_t n, unsigned char* image) {
    ScenarioDecode result;
    size_t written = 0;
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

void ClearScenarioImage(unsigned char* image) {
    std::memset(image, 0, kScenarioImageBufferSize);
}

namespace {

int SignedSlot(const ScenarioDecode& decode, unsigned char claimed) {
    if (!decode.wellFormed) return kInvalidSlot;
    return decode.computedChecksum == decode.storedChecksum ? claimed : -static_cast<int>(claimed);
}

}  // namespace

int ScenarioSlotNumber(const ScenarioDecode& decode, const unsigned char* image) {
    return SignedSlot(decode, image[kScenarioSlotOffset]);
}

ScenarioDecode DecodeScenarioFields(const unsigned char* bytes, size_t n, unsigned char* fields) {
    ScenarioDecode result;
    size_t written = 0;
    if (n <= kMaxScenarioFileSize) {
        const size_t payload = n >= kChecksumSize ? n - kChecksumSize : 0;
        result.computedChecksum = ComputeChecksum(bytes, payload, ChecksumSign::Minus);
        const DecodeResult decoded = DecodeRunsTail(fields, bytes, n, kScenarioImageSize, kScenarioFieldsOffset);
        result.storedChecksum = decoded.storedChecksum;
        written = decoded.bytesWritten;
        result.wellFormed = decoded.WellFormed() && written == kScenarioImageSize;
    }
    const size_t reached = written > kScenarioFieldsOffset ? written - kScenarioFieldsOffset : 0;
    std::memset(fields + reached, 0, kScenarioFieldsBufferSize - reached);
    return result;
}

void ClearScenarioFields(unsigned char* fields) {
    std::memset(fields, 0, kScenarioFieldsBufferSize);
}

int ScenarioFieldsSlotNumber(const ScenarioDecode& decode, const unsigned char* fields) {
    return SignedSlot(decode, fields[kScenarioSlotOffset - kScenarioFieldsOffset]);
}
