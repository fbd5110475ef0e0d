#pragma once
// How a scenario file was read before the scan: the whole file into a buffer of its own with one
// read, then every run expanded into a whole 2,065,677-byte image. The benchmarks measure the
// reader against it.
#include <windows.h>
#include <memory>
#include <string>
#include <vector>

#include "index/ScenarioImage.h"

inline std::vector<unsigned char> ReadWholeFile(const std::string& path) {
    std::vector<unsigned char> buffer;
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return buffer;
    LARGE_INTEGER length{};
    if (GetFileSizeEx(handle, &length) && static_cast<uint64_t>(length.QuadPart) <= kMaxScenarioFileSize) {
        buffer.resize(static_cast<size_t>(length.QuadPart));
        DWORD read = 0;
        ReadFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr);
    }
    CloseHandle(handle);
    return buffer;
}

// The slot the file claims, read the old way.
inline int ReadSlotThroughWholeImage(const std::string& path) {
    const std::vector<unsigned char> bytes = ReadWholeFile(path);
    std::unique_ptr<unsigned char[]> image(new unsigned char[kScenarioImageBufferSize]);
    const ScenarioDecode decode = DecodeScenarioImage(bytes.data(), bytes.size(), image.get());
    return ScenarioSlotNumber(decode, image.get());
}
