// Reads one scenario file (.sc4): checks its checksum and its runs and answers which slot it
// claims, its name and its winner, keeping only those (see ScenarioScan).
// All the work is done by the constructor; callers test m_bOpened afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "index/ScenarioImage.h"

class CScenarioFile {
public:
    explicit CScenarioFile(const char* path);
    virtual ~CScenarioFile() = default;

    CScenarioFile(const CScenarioFile&) = delete;
    CScenarioFile& operator=(const CScenarioFile&) = delete;

    // The claimed slot byte (0 .. 255) when the checksums agree, the negated byte
    // when they do not, kInvalidSlot when the file was not read as a whole image.
    int GetSlotNumber() const;
    // The texts from the image, NUL-terminated; valid while this object lives.
    const char* GetScenarioName() const { return m_strScenarioName.c_str(); }
    const char* GetWinnerName() const { return m_strWinnerName.c_str(); }

    int m_bOpened = 0;                 // nonzero when the file could be opened
    uint32_t m_nComputedChecksum = 0;  // over the payload, sign minus
    uint32_t m_nStoredChecksum = 0;    // the file's last four bytes
    bool m_bWellFormed = false;        // runs end at the checksum and fill the whole image
    unsigned char m_nSlotByte = 0;     // the image's slot byte
    std::string m_strScenarioName;     // up to the first NUL, or to the image's end
    std::string m_strWinnerName;
};
