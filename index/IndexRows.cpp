/*
 * Builds the index view's rows: the scenario folder is listed, filtered to .sc4 files and sorted
 * ignoring ASCII letter case, each entry's file name is matched to one listed name, and every slot
 * row is checked by reading the scenario it names. Listed files that no entry matched become
 * unindexed rows, built from what the file itself holds. BuildIndexRows ties these together and
 * orders the rows by the slot bits of their data word. MakeSlotRowNow repeats the same listing and
 * matching for a single slot, so it picks the same file that a full fill would.
 */
#include "index/IndexRows.h"
#include "index/ScenarioRead.h"
#include <algorithm>
#include <cstdlib>

namespace {

// The scenario's record holder the game itself names; his rows show their name in green.
const char kOwnWinner[] = "Dorvan Plisk";

// Folds only ASCII a-z; bytes 0x80 and above (Windows-1252 letters) keep their case, so
// SameFileName and ListedBefore treat such letters as different.
unsigned char Upper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Ordinal order ignoring letter case, as the platform's file system returns names.
bool ListedBefore(const ListedName& a, const ListedName& b) {
    const size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = Upper(static_cast<unsigned char>(a.name[i]));
        const unsigned char y = Upper(static_cast<unsigned char>(b.name[i]));
        if (x != y) return x < y;
    }
    // A name that is a prefix of the other comes first. Only names equal apart from case reach the
    // byte-order tie-break: "ABC.sc4" sorts before "abc.sc4" because 'A' (0x41) is below 'a'
    // (0x61). Because of this tie-break, no two distinct names compare as equal.
    if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
    return a.name < b.name;
}

// The row's key is left for BuildIndexRows to assign, and it has no winner or value. Apart from
// kInvalidSlot, the sign of facts.slot picks the status and its magnitude gives the slot: -12
// shows slot 12 as invalid, and 12 shows slot 12 as a duplicate, because no entry names this file.
IndexRow UnindexedRow(IFileSystem& fs, const std::string& folder, const ListedName& listed) {
    const ScenarioFacts facts = ReadScenario(fs, fs.Join(folder, listed.native));
    IndexRow row;
    row.indexed = false;
    row.name = facts.name;
    row.file = listed.name;
    if (facts.slot == kInvalidSlot) {
        row.slot = -1;
        row.status = STATUS_INVALID;
        // kUnreadableRowSlot puts this row after every other row when BuildIndexRows sorts.
        row.data = MakeRowData(1, kUnreadableRowSlot);
    } else {
        row.slot = std::abs(facts.slot);
        row.status = facts.slot < 0 ? STATUS_INVALID : STATUS_DUPLICATE;
        row.data = MakeRowData(1, static_cast<unsigned>(row.slot));
    }
    return row;
}

}  // namespace

bool SameFileName(const std::string& a, const std::string& b) {
    // Names of different lengths never match; otherwise the names are compared byte for byte after
    // folding ASCII letters.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(static_cast<unsigned char>(a[i])) != Upper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::string ShownValue(const CIndexEntry& entry) {
    // The value is stored in tenths, and integer division truncates toward zero: 57 shows "5" and
    // -57 shows "-5".
    const bool shown = !entry.m_strName.empty() && !entry.m_strWinner.empty() && entry.m_nValue != NO_VALUE;
    return shown ? std::to_string(entry.m_nValue / 10) : std::string();
}

std::vector<ListedName> ListScenarioFolder(IFileSystem& fs, const std::string& folder) {
    std::vector<ListedName> listed;
    // If the folder cannot be listed, the result is empty. Every entry then goes unmatched, and
    // MakeSlotRow opens each file by its converted name.
    if (!fs.ListScenarioFiles(folder, listed)) return {};
    // A folder is no scenario file, whatever its name; nor is a name the pattern matched otherwise.
    listed.erase(std::remove_if(listed.begin(), listed.end(),
                                [](const ListedName& l) {
                                    // The length test runs first, so substr is never given a start
                                    // past the end of the name.
                                    return l.folder || l.name.size() < 4 ||
                                           !SameFileName(l.name.substr(l.name.size() - 4), ".sc4");
                                }),
                 listed.end());
    std::sort(listed.begin(), listed.end(), ListedBefore);
    return listed;
}

std::vector<int> MatchEntriesToListing(const std::vector<CIndexEntry>& entries, const std::vector<ListedName>& listed) {
    // Matching takes two passes, so an exact match always wins over a case-only match. This first
    // pass gives each entry the first listed name that is equal byte for byte. Entries with an
    // empty file name stay -1. Two entries naming the same file exactly both get its index.
    std::vector<int> match(entries.size(), -1);
    std::vector<bool> taken(listed.size(), false);
    for (size_t e = 0; e < entries.size(); ++e) {
        if (entries[e].m_strFile.empty()) continue;
        for (size_t l = 0; l < listed.size() && match[e] < 0; ++l) {
            if (listed[l].name == entries[e].m_strFile) {
                match[e] = static_cast<int>(l);
                taken[l] = true;
            }
        }
    }
    // Names that differ only in letter case open the same file on the game's platform; where a
    // folder holds several such names, each entry takes one nobody took exactly.
    for (size_t e = 0; e < entries.size(); ++e) {
        if (entries[e].m_strFile.empty() || match[e] >= 0) continue;
        // Example: entries "a.sc4" and "A.SC4", with only "a.sc4" listed. The first entry matched
        // exactly in the first pass. The second entry finds that name taken, keeps it as its
        // fallback, and so also points at index 0.
        int fallback = -1;
        for (size_t l = 0; l < listed.size() && match[e] < 0; ++l) {
            if (!SameFileName(listed[l].name, entries[e].m_strFile)) continue;
            if (!taken[l]) {
                match[e] = static_cast<int>(l);
                taken[l] = true;
            } else if (fallback < 0) {
                fallback = static_cast<int>(l);
            }
        }
        if (match[e] < 0) match[e] = fallback;
    }
    return match;
}

IndexRow MakeSlotRow(IFileSystem& fs, const std::string& folder, const CIndexEntry& entry, const ListedName* listed) {
    IndexRow row;
    row.key = static_cast<uint32_t>(entry.m_nSlot);
    row.slot = entry.m_nSlot;
    row.name = entry.m_strName;
    row.winner = entry.m_strWinner;
    row.value = ShownValue(entry);
    row.file = entry.m_strFile;
    row.storedValue = entry.m_nValue;
    // flag stays 1 unless the file checks out; MakeRowData packs it together with the slot.
    unsigned flag = 1;
    // With no file name, a named entry is missing its file; an entry with neither a name nor a
    // file keeps STATUS_NONE.
    if (entry.m_strFile.empty()) {
        if (!entry.m_strName.empty()) row.status = STATUS_MISSING;
    } else {
        // Without a listed name, the entry's Windows-1252 name is turned into the native name
        // through the file system.
        const std::string native = listed ? listed->native : fs.NativeName(entry.m_strFile);
        const ScenarioFacts facts = ReadScenario(fs, fs.Join(folder, native));
        // The checks run in order: a file that cannot be opened is missing; a negative slot is
        // invalid; a file claiming another slot is a duplicate. Only a file claiming this entry's
        // own slot is OK.
        if (!facts.opened) {
            row.status = STATUS_MISSING;
        } else if (facts.slot < 0) {
            row.status = STATUS_INVALID;
        } else if (facts.slot != entry.m_nSlot) {
            row.status = STATUS_DUPLICATE;
        } else {
            row.status = STATUS_OK;
            flag = 0;
            // ownWinner is set only for OK rows, since only then has the file's winner been read
            // for this slot.
            row.ownWinner = facts.winner == kOwnWinner;
        }
    }
    row.data = MakeRowData(flag, static_cast<unsigned>(entry.m_nSlot));
    return row;
}

IndexRow MakeSlotRowNow(IFileSystem& fs, const std::string& folder, const std::vector<CIndexEntry>& entries, int slot) {
    // Lists and matches the whole folder again, so a slot whose name differs only in case from
    // another entry's gets the same file a full fill would give it. at() throws for a slot outside
    // entries.
    const std::vector<ListedName> listed = ListScenarioFolder(fs, folder);
    const std::vector<int> match = MatchEntriesToListing(entries, listed);
    const size_t s = static_cast<size_t>(slot);
    return MakeSlotRow(fs, folder, entries.at(s), match.at(s) >= 0 ? &listed[static_cast<size_t>(match[s])] : nullptr);
}

std::vector<IndexRow> BuildIndexRows(IFileSystem& fs, const std::string& folder,
                                     const std::vector<CIndexEntry>& entries) {
    const std::vector<ListedName> listed = ListScenarioFolder(fs, folder);
    const std::vector<int> match = MatchEntriesToListing(entries, listed);
    // Marks every listed name that some entry matched; the unmarked names become unindexed rows.
    std::vector<bool> indexed(listed.size(), false);
    for (int m : match)
        if (m >= 0) indexed[static_cast<size_t>(m)] = true;

    std::vector<IndexRow> rows;
    // Every entry gives one row and every listed file at most one, so this size is never exceeded.
    rows.reserve(entries.size() + listed.size());
    for (size_t e = 0; e < entries.size(); ++e) {
        const ListedName* file = match[e] >= 0 ? &listed[static_cast<size_t>(match[e])] : nullptr;
        rows.push_back(MakeSlotRow(fs, folder, entries[e], file));
    }
    for (size_t l = 0; l < listed.size(); ++l)
        if (!indexed[l]) rows.push_back(UnindexedRow(fs, folder, listed[l]));

    // Each unindexed row goes after every row whose slot number is at most its own: slot rows
    // first, then the files claiming that number in listing order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const IndexRow& a, const IndexRow& b) { return RowSlot(a.data) < RowSlot(b.data); });
    // Keys are assigned in the sorted order: the first unindexed row gets 0x10000, the next
    // 0x10001, and so on.
    uint32_t unindexedKey = kUnindexedRowKeyBase;
    for (IndexRow& row : rows)
        if (!row.indexed) row.key = unindexedKey++;
    return rows;
}
