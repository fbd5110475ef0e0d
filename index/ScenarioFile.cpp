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

CScenarioFile::CScenarioFile(const char* path) : m_pFields(new unsigned char[kScenarioFieldsBufferSize]) {
    unsigned char* fields = m_pFields.get();
    UniqueFile file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        ClearScenarioFields(fields);
        return;
    }
    m_bOpened = 1;

    const FileBytes bytes = ReadWholeFile(file);
    if (bytes.tooLarge) {
        ClearScenarioFields(fields);
        return;
    }
    const ScenarioDecode decoded = DecodeScenarioFields(bytes.data.get(), bytes.size, fields);
    m_nComputedChecksum = decoded.computedChecksum;
    m_nStoredChecksum = decoded.storedChecksum;
    m_bWellFormed = decoded.wellFormed;
}

int CScenarioFile::GetSlotNumber() const {
    if (!m_bOpened) return kInvalidSlot;
    return ScenarioFieldsSlotNumber({m_nComputedChecksum, m_nStoredChecksum, m_bWellFormed}, m_pFields.get());
}

const char* CScenarioFile::GetScenarioName() const {
    return FieldsNameText(m_pFields.get());
}

const char* CScenarioFile::GetWinnerName() const {
    return FieldsWinnerText(m_pFields.get());
}
