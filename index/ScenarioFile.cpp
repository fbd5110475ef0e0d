#include "index/ScenarioFile.h"

#include "index/FileSystem.h"
#include "index/ScenarioScan.h"

CScenarioFile::CScenarioFile(const char* path) {
    // Opened so that others may read, write and delete it meanwhile.
    std::unique_ptr<IReadFile> file = MakePlatformFileSystem()->OpenRead(path);
    if (!file) return;
    m_bOpened = 1;

    uint64_t length = 0;
    if (!file->Size(length)) return;
    // The file goes through a small buffer a piece at a time, each piece checked while it is
    // still in the cache. A file that ends early (it shrank, or a read failed) is read as if
    // the rest were zeros; a longer file is read only as far as its length said.
    CScenarioScan scan(length);
    size_t room = 0;
    while (unsigned char* space = scan.Space(room)) {
        const size_t read = file->Read(space, room);
        if (read == 0) break;
        scan.Took(read);
    }
    file.reset();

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
