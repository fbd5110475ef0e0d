#include "index/ScenarioFile.h"

#include "framework/Handles.h"

#include <cstring>
#include <new>

namespace {

struct FileBytes {
    std::unique_ptr<unsigned char[]> data;
    size_t size = 0;
    bool tooLarge = false;  // longer than any well-formed file, or no memory for it
};

// Reads the whole file with one read into a buffer of its size; bytes a short read
// leaves behind are zero. Closes the file before returning.
FileBytes ReadWholeFile(UniqueFile& file) {
    FileBytes bytes;
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(file.Get(), &length) || length.QuadPart < 0 ||
        static_cast<uint64_t>(length.QuadPart) > kMaxScenarioFileSize) {
        bytes.tooLarge = true;
        return bytes;
    }
    bytes.size = static_cast<size_t>(length.QuadPart);
    bytes.data.reset(new (std::nothrow) unsigned char[bytes.size ? bytes.size : 1]);
    if (!bytes.data) {
        bytes.tooLarge = true;
        bytes.size = 0;
        return bytes;
    }
    DWORD read = 0;
    if (!ReadFile(file.Get(), bytes.data.get(), static_cast<DWORD>(bytes.size), &read, nullptr)) read = 0;
    if (read > bytes.size) read = static_cast<DWORD>(bytes.size);
    std::memset(bytes.data.get() + read, 0, bytes.size - read);
    file.Reset();
    return bytes;
}

}  // namespace

CScenarioFile::CScenarioFile(const char* path) : m_pImage(new unsigned char[kScenarioImageSize + 1]) {
    unsigned char* image = m_pImage.get();
    image[kScenarioImageSize] = 0;  // guard: a text without NUL ends here

    UniqueFile file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        std::memset(image, 0, kScenarioImageSize);
        return;
    }
    m_bOpened = 1;

    size_t written = 0;
    {
        const FileBytes bytes = ReadWholeFile(file);
        if (!bytes.tooLarge) {
            const DecodeResult decoded = DecodeRunsAndChecksum(image, bytes.data.get(), bytes.size, kScenarioImageSize,
                                                               ChecksumSign::Minus, m_nComputedChecksum);
            m_nStoredChecksum = decoded.storedChecksum;
            written = decoded.bytesWritten;
            m_bWellFormed = decoded.WellFormed() && written == kScenarioImageSize;
        }
    }  // the raw buffer is released here
    std::memset(image + written, 0, kScenarioImageSize - written);
}

int CScenarioFile::GetSlotNumber() const {
    if (!m_bOpened || !m_bWellFormed) return kInvalidSlot;
    const int slot = m_pImage[kScenarioSlotOffset];
    return m_nComputedChecksum == m_nStoredChecksum ? slot : -slot;
}

const char* CScenarioFile::GetScenarioName() const {
    return reinterpret_cast<const char*>(m_pImage.get() + kScenarioNameOffset);
}

const char* CScenarioFile::GetWinnerName() const {
    return reinterpret_cast<const char*>(m_pImage.get() + kScenarioWinnerOffset);
}
