#pragma once
// The index's undo history: every change to the entries since the index was opened, one step
// per user action, each step holding the entries it changed as they were before and after. It
// also knows which step the last save wrote, so the modified flag can follow undo.
#include "index/IndexEntry.h"
#include <vector>

struct CEntryChange {
    int slot = 0;
    CIndexEntry before;
    CIndexEntry after;
};
using CIndexStep = std::vector<CEntryChange>;

class CIndexHistory {
public:
    // A freshly opened (or saved) index: nothing to undo, and this is the saved state.
    void Clear();
    // joinLast: the changes belong to the last step (one paste writing several cells); a step the
    // last save wrote is never joined.
    void Record(CIndexStep step, bool joinLast = false);
    bool CanUndo() const { return !m_steps.empty(); }
    // Takes the last step off the history; the caller puts its entries back as they were.
    CIndexStep TakeLast();
    void MarkSaved() { m_savedDepth = static_cast<long>(m_steps.size()); }
    bool AtSavedState() const { return m_savedDepth == static_cast<long>(m_steps.size()); }

private:
    std::vector<CIndexStep> m_steps;
    long m_savedDepth = 0;  // how many steps the saved state had; -1 once that state cannot come back
};
