#pragma once
// How a scenario file was read before the scan: the whole file into a buffer of its own with one
// read, then every run expanded into a whole 2,065,677-byte image, both buffers fresh for each
// file. The benchmarks measure the reader against it.
#include <windows.h>
#include <cstring>
#include <memory>
#include <string>

#include "index/ScenarioImage.h"

// The slot the file claims, read the old way.
inline int ReadSlotThroughWholeImage(const std::string& path) {
    std::unique_ptr<unsigned char[]> image(new unsigned char[kScenarioImageBufferSize]);
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return kInvalidSlot;
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(handle, &length) || static_cast<uint64_t>(length.QuadPart) > kMaxScenarioFileSize) {
        CloseHandle(handle);
        return kInvalidSlot;
    }
    const size_t size = static_cast<size_t>(length.QuadPart);
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size ? size : 1]);
    DWORD read = 0;
    if (!ReadFile(handle, bytes.get(), static_cast<DWORD>(size), &read, nullptr)) read = 0;
    std::memset(bytes.get() + read, 0, size - read);
    CloseHandle(handle);
    const ScenarioDecode decode = DecodeScenarioImage(bytes.get(), size, image.get());
    return ScenarioSlotNumber(decode, image.get());
}
