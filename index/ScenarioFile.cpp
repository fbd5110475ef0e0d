/*
 * The constructor streams the file through ScanScenarioFile once and keeps its checksums,
 * well-formedness, slot byte and texts; GetSlotNumber rebuilds a ScenarioDecode from them.
 */
#include "index/ScenarioFile.h"

#include "index/FileSystem.h"
#include "index/ScenarioRead.h"

CScenarioFile::CScenarioFile(const char* path) {
    // Opened so that others may read, write and delete it meanwhile.
    std::unique_ptr<IReadFile> file = MakePlatformFileSystem()->OpenRead(path);
    if (!file) return;
    m_bOpened = 1;

    ScenarioFields fields;
    // When the length cannot be had, the members keep their defaults, so m_bWellFormed stays false
    // and the slot reads kInvalidSlot.
    if (!ScanScenarioFile(std::move(file), fields)) return;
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
