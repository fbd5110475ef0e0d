// Reads one scenario file (.sc4): checks its checksum and its runs and answers which slot it
// claims, its name and its winner, expanding only the part of the image those come from.
// All the work is done by the constructor; callers test m_bOpened afterwards.
#pragma once

#include <cstdint>
#include <memory>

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
    // NUL-terminated texts inside the image; valid while this object lives.
    const char* GetScenarioName() const;
    const char* GetWinnerName() const;

    // The image from kScenarioFieldsOffset to its end plus one NUL guard, so texts always end
    // inside it (kScenarioFieldsBufferSize bytes). Bytes the runs do not reach are zero.
    std::unique_ptr<unsigned char[]> m_pFields;
    int m_bOpened = 0;                 // nonzero when the file could be opened
    uint32_t m_nComputedChecksum = 0;  // over the payload, sign minus
    uint32_t m_nStoredChecksum = 0;    // the file's last four bytes
    bool m_bWellFormed = false;        // runs end at the checksum and fill the whole image
};
