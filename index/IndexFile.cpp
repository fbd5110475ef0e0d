/*
 * Moves an index between disk and its entries. Reading decodes the whole file into a block and
 * derives one entry per slot. Saving rebuilds the block from the entries only when asked, then
 * codes it back into bytes.
 */
#include "index/IndexFile.h"

std::vector<CIndexEntry> EntriesFromBlock(const IndexBlock& block) {
    std::vector<CIndexEntry> entries;
    entries.reserve(kIndexSlotCount);
    for (int slot = 0; slot < kIndexSlotCount; ++slot) entries.push_back(EntryFromBlock(block, slot));
    return entries;
}

FileError ReadIndexFile(IFileSystem& fs, const std::string& path, IndexFile& index) {
    std::vector<unsigned char> bytes;
    FileError error = fs.ReadWhole(path, kMaxIndexFileSize, bytes);
    if (error.Failed()) return error;
    // Decoding goes into a fresh zeroed block, and index is assigned only after it succeeds, so a
    // damaged file leaves index as it was.
    IndexBlock fresh{};
    if (!LoadIndexBlock(fresh, bytes.data(), bytes.size()).Ok())
        return FileError{-1, fs.PathForOutput(path) + " is damaged or is not an index file"};
    index.block = fresh;
    index.entries = EntriesFromBlock(fresh);
    return FileError{};
}

std::vector<unsigned char> IndexFileBytes(const IndexFile& index, bool entriesChanged) {
    // A copy, so building the bytes never changes index.block; when the entries have not changed,
    // the block is saved as it was read.
    IndexBlock block = index.block;
    if (entriesChanged) {
        std::vector<const CIndexEntry*> pointers;
        for (const CIndexEntry& entry : index.entries) pointers.push_back(&entry);
        RebuildBlockFromEntries(block, pointers);
    }
    return SaveIndexBlock(block);
}

int ApplyEntries(IndexFile& index, const std::vector<CIndexEntry>& changed) {
    int count = 0;
    for (const CIndexEntry& entry : changed) {
        if (entry.m_nSlot < 0 || static_cast<size_t>(entry.m_nSlot) >= index.entries.size()) continue;
        CIndexEntry& slot = index.entries[static_cast<size_t>(entry.m_nSlot)];
        // Identical entries and slots outside index.entries are skipped, so the count covers only
        // the slots actually rewritten.
        if (SameEntry(slot, entry)) continue;
        slot = entry;
        ++count;
    }
    return count;
}

std::string ResolveIndexPath(IFileSystem& fs, const std::string& path, std::string& error) {
    if (fs.IsFile(path)) return path;
    if (!fs.IsFolder(path)) {
        error = fs.PathForOutput(path) + ": no such file or folder";
        return {};
    }
    // A folder is tried first as the Scenarios folder itself, then as the game folder above it.
    for (const std::string& candidate : {fs.Join(path, "sc.idx"), fs.Join(fs.Join(path, "Scenarios"), "sc.idx")})
        if (fs.IsFile(candidate)) return candidate;
    error = "no sc.idx in " + fs.PathForOutput(path) + " or in its Scenarios folder";
    return {};
}
