// One slot of the scenario index as the user edits it. The document owns 128 of
// them; the block is rebuilt from them only when the index is saved.
#pragma once

#include <cstdint>
#include <string>

#include "index/ScenarioCodec.h"

class CIndexEntry {
public:
    virtual ~CIndexEntry() = default;

    int m_nSlot = 0;              // 0 .. 127
    std::string m_strName;        // scenario name; empty: none
    std::string m_strWinner;      // winner name; empty: none
    std::string m_strFile;        // scenario file name; empty: none
    int32_t m_nValue = NO_VALUE;  // tenths of the shown value, or NO_VALUE
};

// Every field alike.
inline bool SameEntry(const CIndexEntry& a, const CIndexEntry& b) {
    return a.m_nSlot == b.m_nSlot && a.m_strName == b.m_strName && a.m_strWinner == b.m_strWinner &&
           a.m_strFile == b.m_strFile && a.m_nValue == b.m_nValue;
}

// A slot with neither a scenario name nor a file: nothing is in it.
inline bool IsEmptyEntry(const CIndexEntry& entry) {
    return entry.m_strName.empty() && entry.m_strFile.empty();
}

// The entry a slot has once it is cleared: no name, winner, file or value.
inline CIndexEntry EmptiedEntry(const CIndexEntry& entry) {
    CIndexEntry empty;
    empty.m_nSlot = entry.m_nSlot;
    return empty;
}
