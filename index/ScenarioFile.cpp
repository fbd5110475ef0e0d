#include "index/ScenarioFile.h"

#include "framework/Handles.h"
#include "index/ScenarioScan.h"

CScenarioFile::CScenarioFile(const char* path) {
    UniqueFile file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    m_bOpened = 1;

    LARGE_INTEGER length{};
    if (!GetFileSizeEx(file.Get(), &length) || length.QuadPart < 0) return;
    // The file goes through a small buffer a piece at a time, each piece checked while it is
    // still in the cache. A file that ends early (it shrank, or a read failed) is read as if
    // the rest were zeros; a longer file is read only as far as its length said.
    CScenarioScan scan(static_cast<uint64_t>(length.QuadPart));
    size_t room = 0;
    while (unsigned char* space = scan.Space(room)) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), space, static_cast<DWORD>(room), &read, nullptr) || read == 0) break;
        scan.Took(read);
    }
    file.Reset();

    ScenarioFields fields = scan.Finish();
    m_nComputedChecksum = fields.decode.computedChecksum;
    m_nStoredChecksum = fields.decode.storedChecksum;
    m_bWellFormed = fields.decode.wellFormed;
    m_nSlotByte = fields.slotByte;
    m_strScenarioName = std::move(fields.name);
    m_strWinnerName = std::move(fields.winner);
}

int CScenarioFile::GetSlotNumber() const {
    if (!m_bOpened) return kInvalidSlot;
    return ScenarioSlotFrom({m_nComputedChecksum, m_nStoredChecksum, m_bWellFormed}, m_nSlotByte);
}
