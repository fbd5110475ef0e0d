#pragma once
// The rows the index view shows and the command-line program prints, worked out from the index's
// entries and the scenario folder: one row per slot, checked against the file it names, and one
// row for every scenario file no slot names, placed by the slot it claims. Portable: the folder
// is read through IFileSystem, and the texts stay the index's and the files' own bytes
// (Windows-1252), unescaped; whoever shows them converts them.
#include "index/FileSystem.h"
#include "index/IndexEntry.h"
#include "index/ScenarioStatus.h"
#include <cstdint>
#include <string>
#include <vector>

// The slot-number bits of the row data word of a file whose slot cannot be read at all (it is
// empty, cannot be opened or its runs are malformed): above every real slot, so such rows come
// after all others, and never an entry's number.
constexpr unsigned kUnreadableRowSlot = 0xFFFF;
// Row keys of unindexed rows start here; a slot row's key is its slot.
constexpr uint32_t kUnindexedRowKeyBase = 0x10000;

struct IndexRow {
    // Unique among the rows of one fill: the slot (0 .. 127) for a slot row, kUnindexedRowKeyBase
    // plus the row's place among the unindexed rows for the others (the file name tells an
    // unindexed row again across fills).
    uint32_t key = 0;
    bool indexed = true;         // a slot row; otherwise a file no slot names
    int slot = 0;                // slot rows: 0 .. 127; unindexed: the slot the file claims, or -1
    int status = STATUS_NONE;
    std::string name;            // the entry's name, or the name the unindexed file holds
    std::string winner;          // the entry's winner; empty for unindexed rows
    std::string value;           // the value as shown: tenths / 10, or empty
    std::string file;            // the entry's file name, or the listed name
    int32_t storedValue = NO_VALUE;  // the entry's value; NO_VALUE for unindexed rows
    bool ownWinner = false;      // an OK row whose file's winner is the game's own record holder
    unsigned long data = 0;      // the row data word

    // The Slot cell's text: empty for a file whose slot cannot be read.
    std::string SlotText() const { return slot < 0 ? std::string() : std::to_string(slot); }
    // Only the Winner and Value of a valid slot row can be edited.
    bool Editable() const { return RowIsEditable(data); }
};

// The value as the Value column shows it: tenths / 10, only with a name, a winner and a value.
std::string ShownValue(const CIndexEntry& entry);

// The scenario files of folder as the game's platform lists them: names ending in ".sc4", folders
// left out, in ordinal order ignoring letter case (ties in plain byte order). Empty when the
// folder cannot be listed.
std::vector<ListedName> ListScenarioFolder(IFileSystem& fs, const std::string& folder);

// Letter case ignored as the platform's file names ignore it (ASCII letters).
bool SameFileName(const std::string& a, const std::string& b);

// Which listed name each entry's file name stands for: an exact match first, else one that
// differs only in letter case (one not taken by another entry first); -1 when none.
std::vector<int> MatchEntriesToListing(const std::vector<CIndexEntry>& entries, const std::vector<ListedName>& listed);

// The row of one slot, checked against its file in folder (listed: the folder's listing, so that
// the file is opened by the name it has there).
IndexRow MakeSlotRow(IFileSystem& fs, const std::string& folder, const CIndexEntry& entry, const ListedName* listed);

// The row of one slot as a fill would make it now: the folder listed again and matched to entries.
IndexRow MakeSlotRowNow(IFileSystem& fs, const std::string& folder, const std::vector<CIndexEntry>& entries, int slot);

// Every row in the order shown: slot rows 0 .. 127, each followed by the unindexed files that
// claim its number (in listing order), then files claiming 128 .. 255, then the unreadable ones.
// entries: one per slot, entry i for slot i.
std::vector<IndexRow> BuildIndexRows(IFileSystem& fs, const std::string& folder,
                                     const std::vector<CIndexEntry>& entries);
