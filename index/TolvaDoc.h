#pragma once
// The scenario index document: the 14,864-byte index block as read from sc.idx, and the
// 128 editable entries made from it. The block is rebuilt from the entries only on save.
#include "framework/Document.h"
#include "index/FileSystem.h"
#include "index/IndexEntry.h"
#include "index/IndexHistory.h"
#include "index/IndexRecovery.h"
#include "index/ScenarioCodec.h"
#include <memory>
#include <vector>

class CTolvaDoc : public CDocument {
public:
    CTolvaDoc();

    void Serialize(CArchive& ar) override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const char* path) override;
    bool OnEmptyDocument() override;
    bool OnSaveDocument(const char* path) override;
    void OnCloseDocument() override;
    bool SaveModified() override;

    // The entry of a slot (0 .. 127), or nullptr when there is none.
    CIndexEntry* GetEntry(int slot) const;
    // All 128 entries by value, entry i for slot i (empty ones for a document without entries).
    std::vector<CIndexEntry> CopyEntries() const;

    // Changes entries as one step of the undo history. Changes that leave an entry as it was are
    // dropped, and a step that changes nothing is not recorded and leaves the modified flag alone.
    // Answers the slots that changed.
    // joinLast makes them part of the last step instead of a step of their own.
    std::vector<int> ApplyChanges(const std::vector<CIndexEntry>& entries, bool joinLast = false);
    bool CanUndo() const { return m_history.CanUndo(); }
    // Puts back the entries of the last step; the modified flag follows (clear again when the
    // entries are back to what the last save wrote). Answers the slots that changed.
    std::vector<int> Undo();
    const IndexBlock& GetBlock() const { return m_block; }

    // Replays the changes of a recovery journal as the steps they were; answers whether the
    // entries now differ from those the file was read with.
    bool ReplayChanges(const std::vector<CJournalRecord>& records);
    // The entries as the file was read, with nothing to undo and nothing modified.
    void RevertToFile();

    IndexBlock m_block{};  // zero-filled until the first index is read
    std::vector<std::unique_ptr<CIndexEntry>> m_entries;

private:
    CIndexHistory m_history;
    CIndexRecovery m_recovery;
    CIndexBytesId m_readBytes;  // the bytes of the file last read

    // Appends a step to the recovery journal before it shows, and passes on a notice that
    // journalling has stopped.
    void Journal(CJournalRecord::Kind kind, std::vector<CIndexEntry> entries);
    // The index file as this document last read or wrote it: another program may change it since.
    FileStamp m_diskStamp;
    std::string m_strStampedPath;

    // Notes what the file at path is now, after it was read or written here.
    void RememberDiskState(const std::string& path);
    // Before a save over the file this document came from: when another program changed it since,
    // asks whether to overwrite it, reload it (the document then shows the file) or cancel.
    // true: go on saving.
    bool ConfirmSaveOverChangedFile(const std::string& path);

    void LoadBlock(CArchive& ar);
    void MakeEntriesFromBlock();
    void StoreBlock(CArchive& ar) const;
};
