/*
 * Implements the model the soak compares the program against. It builds the grid's rows from the
 * entries and the folder's files, makes each row's copy text and screen-reader name, applies cell
 * edits with the program's refusals, carries out the Tools commands, and produces the saved index
 * bytes. Every change ends in Commit, which compares the entries with a snapshot taken before the
 * command and adds one undo state only if they differ; Command does this in its destructor. The
 * commands take row numbers into a Rows() vector and find slots through it, so that vector must be
 * the one the grid showed when the command was given.
 */
#include "tests/soak/SoakModel.h"
#include <algorithm>
#include <cstring>
#include <set>

namespace soak {

const char* const kValueNeedsWinner = "The index keeps a value only for a slot that has a winner.";

std::string ValueRangeRefusal() {
    return "A Value is a whole number from -214748364 to 214748364.";
}

namespace {

const char* StatusWord(const Row& row) {
    // A file that no slot names reads "Not in the index" only when it is a valid file; a file with
    // a bad checksum or one that cannot be read shows as an invalid file.
    if (!row.indexed) return row.status == Shown::OtherSlot ? "Not in the index" : "Invalid file";
    switch (row.status) {
    case Shown::Empty: return "Empty";
    case Shown::Ok: return "OK";
    case Shown::Missing: return "File not found";
    case Shown::OtherSlot: return "Claims another slot";
    case Shown::Invalid: return "Invalid file";
    }
    return "?";
}

// Space, plus the control characters from tab to carriage return.
bool Blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A Value cell's text read as the player is told it is: whole units at the start, blank is 0;
// false when it is no number or its tenths do not fit the field.
bool ReadTenths(const std::string& text, int32_t& tenths) {
    size_t i = 0;
    while (i < text.size() && Blank(text[i])) ++i;
    // Empty text, or text of blanks only, stores 0.
    if (i == text.size()) {
        tenths = 0;
        return true;
    }
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    // A sign with no digit after it, or text starting with a non-digit such as "abc", is not a
    // number.
    if (i == text.size() || !isdigit(static_cast<unsigned char>(text[i]))) return false;
    long long units = 0;
    // Only the leading digits count: "12.5" gives 12 units and "7x" gives 7. The cap at 10^9 stops
    // the sum early on long input such as "99999999999", which is then refused.
    for (; i < text.size() && isdigit(static_cast<unsigned char>(text[i])); ++i) {
        units = units * 10 + (text[i] - '0');
        if (units > 1000000000LL) return false;
    }
    if (negative) units = -units;
    // The bounds keep the tenths within int32: 214748364 becomes 2147483640, and 214748365 is
    // refused.
    if (units < -214748364 || units > 214748364) return false;
    tenths = static_cast<int32_t>(units * 10);
    return true;
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

// A text field of the block as it reads: up to its first NUL or its end.
std::string FieldText(const IndexBlock& block, size_t offset, size_t width) {
    const unsigned char* p = block.data() + offset;
    size_t n = 0;
    while (n < width && p[n]) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// The field is zeroed first and at most width-1 bytes are copied, so the text always ends in a NUL
// and a longer text is cut.
void WriteField(IndexBlock& block, size_t offset, size_t width, const std::string& text) {
    std::memset(block.data() + offset, 0, width);
    std::memcpy(block.data() + offset, text.data(), std::min(text.size(), width - 1));
}

}  // namespace

std::string Row::CopyText() const {
    std::string line;
    for (const std::string* cell : {&name, &winner, &value, &file}) {
        // There is no tab before the Name cell and one before each other cell; an empty cell
        // becomes a space. An entry with only winner Bo and file a.sc4 copies as a space, a tab,
        // Bo, a tab, a space, a tab and a.sc4.
        if (!line.empty() || cell != &name) line += '\t';
        line += cell->empty() ? " " : *cell;
    }
    return line;
}

std::string Row::AccessibleName() const {
    // Unlike the copy text, empty cells are left out. An unreadable file's row has no slot number
    // and no name, so it reads "Slot , Invalid file, x.sc4".
    std::string text = "Slot " + SlotText() + ", " + StatusWord(*this);
    for (const std::string* cell : {&name, &winner, &value, &file})
        if (!cell->empty()) text += ", " + *cell;
    return text;
}

Model::Model(const IndexBlock& block, const Entries& entries, std::map<std::string, DiskScenario> files)
    : m_block(block), m_entries(entries), m_files(std::move(files)), m_history{entries} {}

std::string Model::ShownValue(const Entry& e) {
    // Tenths are cut toward zero: 125 shows as "12" and -15 as "-1".
    if (e.name.empty() || e.winner.empty() || e.value == kNoValue) return {};
    return std::to_string(e.value / 10);
}

Row Model::SlotRow(int slot) const {
    const Entry& e = m_entries[static_cast<size_t>(slot)];
    Row row;
    row.slot = slot;
    row.name = e.name;
    row.winner = e.winner;
    row.value = ShownValue(e);
    row.file = e.file;
    // Without a file, a named entry is Missing and a blank one is Empty. With a file, the status
    // is Missing when the folder lacks the file, Invalid when the file has a bad checksum or
    // cannot be read, and OtherSlot when it claims another slot.
    if (e.file.empty()) {
        row.status = e.name.empty() ? Shown::Empty : Shown::Missing;
    } else {
        const auto it = m_files.find(e.file);
        if (it == m_files.end()) row.status = Shown::Missing;
        else if (it->second.SlotRead() < 0) row.status = Shown::Invalid;
        else if (it->second.SlotRead() != slot) row.status = Shown::OtherSlot;
        else row.status = Shown::Ok;
    }
    return row;
}

std::vector<Row> Model::Rows() const {
    std::set<std::string> named;
    for (const Entry& e : m_entries)
        if (!e.file.empty()) named.insert(e.file);
    // Files no slot names, in the order Windows lists a folder (ordinal, letters compared upper
    // cased), placed by the slot they claim; unreadable ones last.
    std::vector<std::pair<std::string, const DiskScenario*>> listed;
    for (const auto& [file, scenario] : m_files) listed.emplace_back(file, &scenario);
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
        std::string ua = a.first, ub = b.first;
        for (std::string* s : {&ua, &ub})
            for (char& c : *s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        // Names that are equal when upper-cased are ordered by their exact text, so the order is
        // total.
        return ua != ub ? ua < ub : a.first < b.first;
    });
    std::vector<Row> unindexed;
    for (const auto& [file, scenarioPointer] : listed) {
        const DiskScenario& scenario = *scenarioPointer;
        if (named.count(file)) continue;
        Row row;
        row.indexed = false;
        const int read = scenario.SlotRead();
        // A file with a bad checksum is still placed at the slot it claims; one claiming slot 5
        // reads -5 and goes under slot 5. An unreadable file gets -1 and no name.
        row.slot = read == -256 ? -1 : std::abs(read);
        row.status = read < 0 ? Shown::Invalid : Shown::OtherSlot;
        row.name = read == -256 ? std::string() : scenario.name;
        row.file = file;
        unindexed.push_back(row);
    }
    std::stable_sort(unindexed.begin(), unindexed.end(), [](const Row& a, const Row& b) {
        // Unreadable files sort after every claimed slot, even 128..255. The stable sort keeps the
        // name order among files that claim the same slot.
        const unsigned ka = a.slot < 0 ? 0xFFFFu : static_cast<unsigned>(a.slot);
        const unsigned kb = b.slot < 0 ? 0xFFFFu : static_cast<unsigned>(b.slot);
        return ka < kb;
    });
    std::vector<Row> rows;
    size_t next = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        rows.push_back(SlotRow(slot));
        while (next < unindexed.size() && unindexed[next].slot == slot) rows.push_back(unindexed[next++]);
    }
    // The rest claim a slot past 127 or are unreadable, and come after the last slot row.
    rows.insert(rows.end(), unindexed.begin() + static_cast<long>(next), unindexed.end());
    return rows;
}

std::string Model::CopyAll(const std::vector<Row>& rows) {
    return rows.empty() ? std::string() : CopyRows(rows, 0, rows.size() - 1);
}

std::string Model::CopyRows(const std::vector<Row>& rows, size_t first, size_t last) {
    std::string text;
    // first and last are inclusive and clamped to the rows. Lines are joined by a newline, with
    // none after the last.
    for (size_t i = first; i <= last && i < rows.size(); ++i) {
        if (i != first) text += '\n';
        text += rows[i].CopyText();
    }
    return text;
}

void Model::Command::EndEdit(const Row& row, Column col, const std::string& text) {
    // Only the Winner and Value cells of an OK slot row take edits. Anything else, such as a
    // paste's Name or File fields, is ignored.
    if (!row.Editable() || (col != Column::Winner && col != Column::Value)) return;
    Entry& e = m.m_entries[static_cast<size_t>(row.slot)];
    const std::string shown = col == Column::Winner ? e.winner : ShownValue(e);
    // Text equal to what the cell shows is not a change, so it neither edits nor refuses. Typing
    // "12" over a shown "12" keeps 125 tenths.
    if (text == shown) return;
    if (col == Column::Winner) {
        // Emptying the winner keeps the stored value; ShownValue and Save then treat it as absent.
        e.winner = text.substr(0, 31);
        return;
    }
    std::string reason;
    int32_t tenths = 0;
    if (e.winner.empty()) reason = kValueNeedsWinner;
    else if (!ReadTenths(text, tenths)) reason = ValueRangeRefusal();
    else e.value = tenths;
    // Each reason is listed once, however many cells gave it.
    if (!reason.empty() && std::find(refusals.begin(), refusals.end(), reason) == refusals.end())
        refusals.push_back(reason);
}

void Model::Commit(const Entries& before) {
    if (m_entries == before) return;
    // States after the current one are dropped, and if the saved state was among them, Modified
    // stays true until the next save. Example: saved at 2, undo to 1, then an edit: the history is
    // cut to two states and the saved position becomes -1.
    m_history.resize(m_pos + 1);
    if (m_savedPos > static_cast<long>(m_pos)) m_savedPos = -1;
    m_history.push_back(m_entries);
    ++m_pos;
}

bool Model::Paste(const std::vector<Row>& rows, size_t row, Column col, const std::string& text,
                  std::vector<std::string>& refusals) {
    if (row >= rows.size() || !rows[row].Editable() || (col != Column::Winner && col != Column::Value))
        return false;
    // One Command covers every cell and commits when the function returns, so the whole paste is
    // one undo step.
    Command command(*this);
    size_t p = 0;
    for (size_t i = 0;; ++i) {
        const size_t r = row + i;
        if (r >= rows.size()) break;
        // Lines are split on newline only; a carriage return before it stays in the last field,
        // where Trim removes it.
        const size_t newline = text.find('\n', p);
        const bool last = newline == std::string::npos;
        // A trailing newline adds no empty line after it, and an empty text pastes nothing.
        if (last && p == text.size() && (i > 0 || text.empty())) break;
        std::string line = text.substr(p, last ? std::string::npos : newline - p);
        if (line.empty() && !last) line = " ";
        size_t start = 0;
        for (int k = 0;; ++k) {
            // Fields go right from the focus column, one per tab, and are dropped past File. Lines
            // past the last row are dropped too.
            const int c = static_cast<int>(col) + k;
            if (c > static_cast<int>(Column::File)) break;
            const size_t tab = line.find('\t', start);
            const std::string field = Trim(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            command.EndEdit(rows[r], static_cast<Column>(c), field);
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (last) break;
        p = newline + 1;
    }
    refusals = command.refusals;
    return true;
}

void Model::Cut(const std::vector<Row>& rows, size_t first, size_t last) {
    Command command(*this);
    // Winner is emptied before Value, so the Value edit then sees an empty shown value and does
    // nothing. A cut never refuses, and the tenths stay stored, hidden by the missing winner.
    for (size_t r = first; r <= last && r < rows.size(); ++r)
        for (Column c : {Column::Winner, Column::Value}) command.EndEdit(rows[r], c, "");
}

void Model::Undo() {
    // There is no redo; later states stay only until the next commit cuts them off.
    if (m_pos == 0) return;
    m_entries = m_history[--m_pos];
}

int Model::Repair() {
    const Entries before = m_entries;
    int emptied = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        // Missing covers a named file that is absent from the folder and a name with no file.
        // Emptying also drops the winner and value, all in one undo step.
        if (SlotRow(slot).status != Shown::Missing) continue;
        m_entries[static_cast<size_t>(slot)] = Entry{};
        ++emptied;
    }
    Commit(before);
    return emptied;
}

std::vector<std::string> Model::AddToIndex(const std::vector<Row>& rows, size_t first, size_t last, bool& enabled) {
    std::vector<std::string> files;
    enabled = false;
    for (size_t r = first; r <= last && r < rows.size(); ++r) {
        // Only rows of unindexed files count, and the command acts only if one of them is a valid
        // file claiming a slot. Otherwise nothing changes and nothing is refused, even for damaged
        // files.
        if (rows[r].indexed) continue;
        files.push_back(rows[r].file);
        enabled = enabled || rows[r].status == Shown::OtherSlot;
    }
    std::vector<std::string> refusals;
    if (!enabled) return refusals;
    const Entries before = m_entries;
    for (const std::string& file : files) {
        auto refuse = [&](const std::string& reason) { refusals.push_back(file + ": " + reason); };
        // The checks run in this order, with at most one refusal per file.
        if (file.size() >= 16) {
            refuse("its file name is too long for the index (at most 15 characters)");
            continue;
        }
        int namedBy = -1;
        for (int slot = 0; slot < kSlots && namedBy < 0; ++slot)
            if (!m_entries[slot].Empty() && Lower(m_entries[slot].file) == Lower(file)) namedBy = slot;
        if (namedBy >= 0) {
            refuse("slot " + std::to_string(namedBy) + " names a file of that name already");
            continue;
        }
        const DiskScenario& scenario = m_files.at(file);
        const int slot = scenario.SlotRead();
        if (slot < 0) refuse("it is not a valid scenario file");
        else if (slot >= kSlots) refuse("the slot it claims, " + std::to_string(slot) + ", is outside 0 to 127");
        else if (!m_entries[static_cast<size_t>(slot)].Empty())
            refuse("the slot it claims, " + std::to_string(slot) + ", is taken by ");
        else m_entries[static_cast<size_t>(slot)] = Entry{file, scenario.name.substr(0, 63), "", kNoValue};
    }
    Commit(before);
    return refusals;
}

std::vector<std::string> Model::ClearSlotsQuestion(const std::vector<Row>& rows, size_t first, size_t last,
                                                   bool& enabled) const {
    std::vector<std::string> asked;
    enabled = false;
    // Any selected slot with a name or file enables the command. Only OK slots are listed in the
    // question, by name, or by file when they have no name.
    for (size_t r = first; r <= last && r < rows.size(); ++r) {
        if (!rows[r].indexed) continue;
        const Entry& e = m_entries[static_cast<size_t>(rows[r].slot)];
        if (e.Empty()) continue;
        enabled = true;
        if (rows[r].status == Shown::Ok) asked.push_back(e.name.empty() ? e.file : e.name);
    }
    return asked;
}

void Model::ClearSlots(const std::vector<Row>& rows, size_t first, size_t last) {
    const Entries before = m_entries;
    // Only slots with a name or a file are cleared; a slot holding nothing but a winner keeps it.
    for (size_t r = first; r <= last && r < rows.size(); ++r) {
        Entry& e = m_entries[static_cast<size_t>(rows[r].slot)];
        if (rows[r].indexed && !e.Empty()) e = Entry{};
    }
    Commit(before);
}

std::vector<unsigned char> Model::Save() {
    // An unmodified model saves the block as loaded. The saved position moves in both cases.
    if (Modified()) {
        for (int slot = 0; slot < kSlots; ++slot) {
            const Entry& e = m_entries[static_cast<size_t>(slot)];
            const size_t i = static_cast<size_t>(slot);
            const size_t nameAt = kNameOffset + kNameWidth * i, fileAt = kFileNameOffset + kFileNameWidth * i;
            const size_t winnerAt = kWinnerOffset + kWinnerWidth * i, valueAt = kValueOffset + 4 * i;
            // Names and file names are written only where the entry no longer reads as the field.
            if (e.name != FieldText(m_block, nameAt, kNameWidth)) WriteField(m_block, nameAt, kNameWidth, e.name);
            if (e.file != FieldText(m_block, fileAt, kFileNameWidth))
                WriteField(m_block, fileAt, kFileNameWidth, e.file);
            // The winner's last byte is kept unless the winner is gone.
            const unsigned char lastWinnerByte = m_block[winnerAt + kWinnerWidth - 1];
            WriteField(m_block, winnerAt, kWinnerWidth, e.winner);
            // WriteField never writes the last byte, but its memset zeroed it; this puts the old
            // byte back.
            if (!e.winner.empty()) m_block[winnerAt + kWinnerWidth - 1] = lastWinnerByte;
            // With no winner, no value is stored; a winner without a value stores 0.
            const int32_t value = e.winner.empty() ? kNoValue : e.value == kNoValue ? 0 : e.value;
            const uint32_t word = static_cast<uint32_t>(value);
            // Little-endian: -15 tenths is 0xFFFFFFF1, stored as F1 FF FF FF.
            for (int b = 0; b < 4; ++b) m_block[valueAt + static_cast<size_t>(b)] = static_cast<unsigned char>(word >> (8 * b));
        }
    }
    m_savedPos = static_cast<long>(m_pos);
    return SaveIndexBlock(m_block);
}

}  // namespace soak
