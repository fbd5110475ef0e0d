#pragma once
// Keeps the recovery journal of the open index in step with its undo history, so that changes
// not yet saved survive a crash or a forced end, and offers a journal left behind by such a run
// when its index is opened again. An untitled index has no journal.
#include "index/RecoveryFile.h"
#include "index/RecoveryJournal.h"
#include <string>
#include <vector>

class CTolvaDoc;

class CIndexRecovery {
public:
    // After an index was read from fullPath: a journal left for it is offered when it was made
    // from exactly these bytes, set aside when it was not; then this index's changes are journalled.
    void Opened(CTolvaDoc& doc, const std::string& fullPath, const CIndexBytesId& bytes);
    // After a save wrote `bytes` to fullPath: what was journalled is in the file now.
    void Saved(const std::string& fullPath, const CIndexBytesId& bytes);
    // The unsaved changes are given up or there is no file to recover into: the journal goes and
    // nothing is journalled until the next open or save.
    void Stop();
    // The program lets go of the index with its changes still unsaved (the session ended without
    // asking): the journal stays for the next start.
    void Keep();

    // Appends one change, flushed, before it shows. A journal that cannot be written is removed
    // and journalling stops until the next open or save.
    void Record(CJournalRecord::Kind kind, std::vector<CIndexEntry> entries);
    // What to tell the user once journalling has stopped for a failure; answered only once.
    std::string TakeNotice();

private:
    void Offer(CTolvaDoc& doc, const CJournalContents& contents, const FILETIME& written);
    void Fail(DWORD error);

    CRecoveryFile m_file;
    std::string m_indexPath;
    CIndexBytesId m_bytes;
    bool m_active = false;
    bool m_replaying = false;
    std::string m_notice;
};
