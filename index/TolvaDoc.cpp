#include "index/TolvaDoc.h"
#include "framework/Archive.h"
#include "framework/FileErrors.h"
#include "framework/MessageBox.h"
#include "framework/SafeSave.h"
#include <utility>

namespace {

// No run codes fewer than one byte per two file bytes, so a longer file cannot be an index.
constexpr uint64_t kMaxIndexFileSize = EncodeRunsBound(kIndexBlockSize) + kChecksumSize;

}  // namespace

CTolvaDoc::CTolvaDoc() = default;

CIndexEntry* CTolvaDoc::GetEntry(int slot) const {
    return (slot >= 0 && static_cast<size_t>(slot) < m_entries.size()) ? m_entries[slot].get() : nullptr;
}

std::vector<CIndexEntry> CTolvaDoc::CopyEntries() const {
    std::vector<CIndexEntry> entries(kIndexSlotCount);
    for (int slot = 0; slot < kIndexSlotCount; ++slot) {
        if (const CIndexEntry* entry = GetEntry(slot)) entries[static_cast<size_t>(slot)] = *entry;
        entries[static_cast<size_t>(slot)].m_nSlot = slot;
    }
    return entries;
}

void CTolvaDoc::Serialize(CArchive& ar) {
    if (ar.IsLoading()) LoadBlock(ar);
    else StoreBlock(ar);
}

void CTolvaDoc::LoadBlock(CArchive& ar) {
    uint64_t length = 0;
    if (!ar.GetFileLength(length)) return ar.Fail(GetLastError());
    if (length > kMaxIndexFileSize) return ar.Fail(ERROR_BAD_FORMAT);

    std::vector<unsigned char> buffer(static_cast<size_t>(length), 0);
    size_t n = ar.Read(buffer.data(), buffer.size());
    if (ar.Failed()) return;
    // Every file is decoded over a zero-filled block, as a new document starts, so no byte of
    // the index loaded before survives into this one. A file whose runs do not decode into the
    // block is refused whole and the block keeps the index loaded before, so nothing half-read
    // can later be saved over the file.
    IndexBlock fresh{};
    if (!LoadIndexBlock(fresh, buffer.data(), n).Ok()) return ar.Fail(ERROR_BAD_FORMAT);
    m_block = fresh;
    m_readBytes = IdentifyIndexBytes(buffer.data(), n);
}

void CTolvaDoc::StoreBlock(CArchive& ar) const {
    std::vector<unsigned char> bytes = SaveIndexBlock(m_block);
    ar.Write(bytes.data(), bytes.size());
}

// New is refused before anything changes: the path, the entries and the modified flag stay as
// they were, so a later Save still writes the file the index came from.
bool CTolvaDoc::OnNewDocument() {
    ShowMessageBox(nullptr, "Warning! Attempt to Create New Index File!", MB_OK);
    return false;
}

bool CTolvaDoc::OnOpenDocument(const char* path) {
    if (!CDocument::OnOpenDocument(path)) return false;
    MakeEntriesFromBlock();
    m_recovery.Opened(*this, FullPathName(path), m_readBytes);
    RememberDiskState(path);
    return true;
}

// An untitled index of 128 empty slots, as a zero-filled block reads.
bool CTolvaDoc::OnEmptyDocument() {
    if (!CDocument::OnEmptyDocument()) return false;
    m_recovery.Stop();
    m_block.fill(0);
    MakeEntriesFromBlock();
    RememberDiskState(std::string());
    return true;
}

void CTolvaDoc::MakeEntriesFromBlock() {
    m_history.Clear();
    m_entries.clear();
    m_entries.reserve(kIndexSlotCount);
    for (int slot = 0; slot < kIndexSlotCount; ++slot)
        m_entries.push_back(std::make_unique<CIndexEntry>(EntryFromBlock(m_block, slot)));
}

bool CTolvaDoc::OnSaveDocument(const char* path) {
    if (!ConfirmSaveOverChangedFile(path)) return false;
    // While this save writes, the file is nobody else's: one that never finishes (the process
    // dies) leaves nothing to compare against; one that fails left the file as it was.
    const FileStamp stamp = m_diskStamp;
    const std::string stampedPath = std::exchange(m_strStampedPath, std::string());
    auto failed = [&] {
        m_diskStamp = stamp;
        m_strStampedPath = stampedPath;
        return false;
    };
    if (IsModified()) RebuildBlockFromEntries(m_block, m_entries);
    // The index about to be replaced is kept beside it first; without that copy nothing is saved.
    const DWORD kept = KeepBackup(path);
    if (kept != ERROR_SUCCESS) {
        ShowMessageBox(nullptr, DescribeSaveFailure(BackupPathFor(FullPathName(path)), kept).c_str(),
                       MB_OK | MB_ICONEXCLAMATION);
        return failed();
    }
    if (!CDocument::OnSaveDocument(path)) return failed();
    m_history.MarkSaved();
    const std::vector<unsigned char> saved = SaveIndexBlock(m_block);
    m_recovery.Saved(FullPathName(path), IdentifyIndexBytes(saved.data(), saved.size()));
    RememberDiskState(path);
    return true;
}

std::vector<int> CTolvaDoc::ApplyChanges(const std::vector<CIndexEntry>& entries, bool joinLast) {
    CIndexStep step;
    std::vector<int> slots;
    for (const CIndexEntry& changed : entries) {
        CIndexEntry* entry = GetEntry(changed.m_nSlot);
        if (!entry || SameEntry(*entry, changed)) continue;
        step.push_back({changed.m_nSlot, *entry, changed});
        *entry = changed;
        slots.push_back(changed.m_nSlot);
    }
    if (step.empty()) return slots;
    std::vector<CIndexEntry> after;
    for (const CEntryChange& change : step) after.push_back(change.after);
    m_history.Record(std::move(step), joinLast);
    SetModifiedFlag(!m_history.AtSavedState());
    Journal(joinLast ? CJournalRecord::JoinedChange : CJournalRecord::Change, std::move(after));
    return slots;
}

std::vector<int> CTolvaDoc::Undo() {
    std::vector<int> slots;
    CIndexStep step = m_history.TakeLast();
    // Put back in reverse order, so a step that changed one slot twice ends at its first state.
    for (auto it = step.rbegin(); it != step.rend(); ++it) {
        if (CIndexEntry* entry = GetEntry(it->slot)) {
            *entry = it->before;
            slots.push_back(it->slot);
        }
    }
    if (step.empty()) return slots;
    SetModifiedFlag(!m_history.AtSavedState());
    std::vector<CIndexEntry> restored;
    for (int slot : slots) restored.push_back(*GetEntry(slot));
    Journal(CJournalRecord::Undo, std::move(restored));
    return slots;
}

void CTolvaDoc::OnCloseDocument() {
    // Closed with changes still unsaved only when nobody could be asked (the session ended):
    // their journal stays for the next start.
    if (IsModified()) m_recovery.Keep();
    else m_recovery.Stop();
    m_entries.clear();
    CDocument::OnCloseDocument();
}
