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
    for (const CJournalRecord& record : records) {
        switch (record.kind) {
        case CJournalRecord::Change:
        case CJournalRecord::JoinedChange:
            ApplyChanges(record.entries, record.kind == CJournalRecord::JoinedChange);
            break;
        case CJournalRecord::Undo:
            // A step undone after a save was made before this journal began: its entries come
            // back as a change of their own.
            if (CanUndo()) Undo();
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
