#pragma once
// An index file read and written whole through the core's file system, as the program's document
// reads and saves it: decoded over a zero-filled block, refused whole when it does not decode,
// rebuilt from the entries only when they changed, saved safely with its backup.
#include "index/FileSystem.h"
#include "index/IndexEntry.h"
#include "index/ScenarioCodec.h"
#include <string>
#include <vector>

// No run codes fewer than one byte per two file bytes, so a longer file cannot be an index.
constexpr uint64_t kMaxIndexFileSize = EncodeRunsBound(kIndexBlockSize) + kChecksumSize;

struct IndexFile {
    IndexBlock block{};
    std::vector<CIndexEntry> entries;  // one per slot, entry i for slot i
};

// Reads path into index; on failure index is untouched and the error says why.
FileError ReadIndexFile(IFileSystem& fs, const std::string& path, IndexFile& index);

// The entries as a fresh index makes them from its block.
std::vector<CIndexEntry> EntriesFromBlock(const IndexBlock& block);

// The file's bytes after the entries changed: the block rebuilt from them, coded with its checksum.
std::vector<unsigned char> IndexFileBytes(const IndexFile& index, bool entriesChanged);

// Applies changed entries to index.entries (each by its slot); answers how many differed.
int ApplyEntries(IndexFile& index, const std::vector<CIndexEntry>& changed);

// Where an index is, given a path: an index file itself, or a folder holding sc.idx, or a game
// folder whose Scenarios folder holds it. Empty with error set when there is none.
std::string ResolveIndexPath(IFileSystem& fs, const std::string& path, std::string& error);
