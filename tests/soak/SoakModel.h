#pragma once
// A second, independent account of what the index tool shows and saves: the index's entries, the
// scenario files in its folder, the undo history, and the rows a fill makes of them. It knows
// the program only as a player does (what each command is documented to do), and uses nothing of
// the program but the index file's codec, so a fault in the program's document, view or grid
// shows as a difference between the two.
#include "index/ScenarioCodec.h"
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace soak {

constexpr int32_t kNoValue = INT32_MIN;
constexpr int kSlots = 128;
// A scenario file's name ends before its slot byte: it holds at most this many characters.
constexpr size_t kScenarioNameChars = kScenarioSlotOffset - kScenarioNameOffset - 1;

enum class Shown { Empty, Ok, Missing, OtherSlot, Invalid };

// A scenario file as the soak wrote it.
struct DiskScenario {
    enum Kind { Good, BadChecksum, Unreadable };
    Kind kind = Good;
    int slotByte = 0;    // the slot the file claims
    std::string name;    // the scenario's name inside the file
    std::string winner;  // the record holder inside the file
    // What reading the file gives: the claimed slot, its negative when the checksum is wrong, or
    // -256 when the file cannot be read at all.
    int SlotRead() const { return kind == Good ? slotByte : kind == BadChecksum ? -slotByte : -256; }
};

struct Entry {
    std::string file, name, winner;
    int32_t value = kNoValue;
    bool operator==(const Entry& o) const {
        return file == o.file && name == o.name && winner == o.winner && value == o.value;
    }
    bool Empty() const { return name.empty() && file.empty(); }
};
using Entries = std::array<Entry, kSlots>;

struct Row {
    bool indexed = true;
    int slot = 0;         // slot rows: the slot; others: the slot the file claims, -1 unreadable
    Shown status = Shown::Empty;
    std::string name, winner, value, file;
    bool Editable() const { return indexed && status == Shown::Ok; }
    std::string SlotText() const { return slot < 0 ? std::string() : std::to_string(slot); }
    // The row as Edit > Copy writes it: Name, Winner, Value and File, a space for an empty cell.
    std::string CopyText() const;
    // The row as a screen reader names it: slot, status in words, then every cell with text.
    std::string AccessibleName() const;
};

enum class Column { Name = 1, Winner = 2, Value = 3, File = 4 };

class Model {
public:
    Model(const IndexBlock& block, const Entries& entries, std::map<std::string, DiskScenario> files);

    // The rows a fill shows now, top to bottom.
    std::vector<Row> Rows() const;
    // Edit > Select All and Edit > Copy: the rows' copy texts, one line each.
    static std::string CopyAll(const std::vector<Row>& rows);
    static std::string CopyRows(const std::vector<Row>& rows, size_t first, size_t last);

    // One command's writes into cells (typing, a paste, a cut), each an end of edit with the text
    // the cell then holds; refusals collect the reasons the player is told, each once.
    struct Command {
        explicit Command(Model& model) : m(model), before(model.m_entries) {}
        ~Command() { m.Commit(before); }
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;
        void EndEdit(const Row& row, Column col, const std::string& text);
        Model& m;
        Entries before;
        std::vector<std::string> refusals;
    };
    // A paste of text with the focus on (row, col); false when the grid refuses to paste there.
    bool Paste(const std::vector<Row>& rows, size_t row, Column col, const std::string& text,
               std::vector<std::string>& refusals);
    // Edit > Cut over whole rows first .. last.
    void Cut(const std::vector<Row>& rows, size_t first, size_t last);
    void Undo();
    // Tools > Repair Index. Returns the number of slots emptied.
    int Repair();
    // Tools > Add to Index over the selected rows: the refusal lines the message lists, empty when
    // every file was added; enabled is false when the command does nothing at all.
    std::vector<std::string> AddToIndex(const std::vector<Row>& rows, size_t first, size_t last, bool& enabled);
    // Tools > Clear Slot: the names the question lists (empty: no question), then, if answered
    // yes or not asked, the slots are emptied. enabled is false when the command does nothing.
    std::vector<std::string> ClearSlotsQuestion(const std::vector<Row>& rows, size_t first, size_t last,
                                                bool& enabled) const;
    void ClearSlots(const std::vector<Row>& rows, size_t first, size_t last);
    // File > Save: the bytes the index file then holds.
    std::vector<unsigned char> Save();

    std::map<std::string, DiskScenario>& Files() { return m_files; }
    const Entries& CurrentEntries() const { return m_entries; }
    bool Modified() const { return static_cast<long>(m_pos) != m_savedPos; }

    // What the cells show of an entry.
    static std::string ShownValue(const Entry& e);

private:
    void Commit(const Entries& before);
    Row SlotRow(int slot) const;

    IndexBlock m_block;
    Entries m_entries;
    std::map<std::string, DiskScenario> m_files;  // the folder's *.sc4 files by name
    std::vector<Entries> m_history;                // every state the undo history can reach
    size_t m_pos = 0;
    long m_savedPos = 0;  // -1 once the saved state can no longer come back
};

// Refusal texts the player reads.
extern const char* const kValueNeedsWinner;
std::string ValueRangeRefusal();

}  // namespace soak
