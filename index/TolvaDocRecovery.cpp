// The document's side of the recovery journal: each step goes to the journal as it is made, and
// a journal left behind is replayed through the same steps, so Undo works through them.
#include "framework/View.h"
#include "index/TolvaDoc.h"

void CTolvaDoc::Journal(CJournalRecord::Kind kind, std::vector<CIndexEntry> entries) {
    m_recovery.Record(kind, std::move(entries));
    const std::string notice = m_recovery.TakeNotice();
    if (!notice.empty() && m_pView) m_pView->OnDocumentNotice(notice);
}

bool CTolvaDoc::ReplayChanges(const std::vector<CJournalRecord>& records) {
    // The steps replayed from this journal's own changes; only those can an undo record take
    // back. A step undone after a save was made before the journal began: its entries come back
    // as a change of their own.
    size_t ownSteps = 0;
    for (const CJournalRecord& record : records) {
        const bool joined = record.kind == CJournalRecord::JoinedChange;
        switch (record.kind) {
        case CJournalRecord::Change:
        case CJournalRecord::JoinedChange: {
            const bool opensStep = !joined || !CanUndo();
            if (!ApplyChanges(record.entries, joined).empty() && opensStep) ++ownSteps;
            break;
        }
        case CJournalRecord::Undo:
            if (ownSteps > 0) {
                Undo();
                --ownSteps;
            }
            ApplyChanges(record.entries);
            break;
        }
    }
    for (int slot = 0; slot < kIndexSlotCount; ++slot) {
        const CIndexEntry* entry = GetEntry(slot);
        if (entry && !SameEntry(*entry, EntryFromBlock(m_block, slot))) return true;
    }
    return false;
}

void CTolvaDoc::RevertToFile() {
    MakeEntriesFromBlock();
    SetModifiedFlag(false);
}

bool CTolvaDoc::SaveModified() {
    const bool wasModified = IsModified();
    if (!CDocument::SaveModified()) return false;
    // Still modified after the prompt: the user chose not to save, so the changes are given up.
    if (wasModified && IsModified()) m_recovery.Stop();
    return true;
}
