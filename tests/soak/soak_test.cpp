// A long run of the real tolva.exe under random player operations, checked step by step against
// an independent model: after every step the copied grid equals the model's rows, every few steps
// the screen reader's row names (with the statuses) do too, after every save the file holds the
// model's bytes, and the program's GDI and USER objects stay flat.
//   TOLVA_SOAK_SEED     repeats a run (the seed is printed at the start)
//   TOLVA_SOAK_OPS      the number of operations (0 or unset: as many as TOLVA_SOAK_SECONDS allow)
//   TOLVA_SOAK_SECONDS  the time for operations when no count is set (default 25)
#include "tests/soak/SoakDriver.h"
#include "tests/soak/SoakGame.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <deque>
#include <map>

namespace soak {
namespace {

const UINT kRepair = 0x8005, kAddToIndex = 0x8006, kClearSlot = 0x8007;
const int kSelectColumn = 4;

unsigned long EnvNumber(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

// The first line where two multi-line texts differ, for the failure message.
std::string FirstDifference(const std::string& want, const std::string& got) {
    size_t line = 0, a = 0, b = 0;
    for (;;) {
        const size_t ea = want.find('\n', a), eb = got.find('\n', b);
        const std::string la = want.substr(a, ea - a), lb = got.substr(b, eb - b);
        if (la != lb)
            return "row " + std::to_string(line + 1) + ":\n  model:   [" + la + "]\n  program: [" + lb + "]";
        if (ea == std::string::npos || eb == std::string::npos)
            return ea == eb ? "no difference" : "the texts have different numbers of rows";
        a = ea + 1;
        b = eb + 1;
        ++line;
    }
}

// A file's bytes, read without standing in the way of a save: a save refuses a target that
// another program holds open without sharing it for writing and deleting.
std::vector<unsigned char> ReadSharing(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::vector<unsigned char> bytes;
    unsigned char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.insert(bytes.end(), buffer, buffer + read);
    CloseHandle(file);
    return bytes;
}

// Where two index files differ, slot by slot, for the failure message.
std::string IndexDifference(const std::vector<unsigned char>& want, const std::vector<unsigned char>& got) {
    IndexBlock a{}, b{};
    if (LoadIndexBlock(a, want.data(), want.size()).status != IndexLoadStatus::Loaded ||
        LoadIndexBlock(b, got.data(), got.size()).status != IndexLoadStatus::Loaded)
        return "the saved file does not load (" + std::to_string(got.size()) + " bytes)";
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        const char* field = i < kNameOffset ? "file name" : i < kValueOffset ? "name" : i < kWinnerOffset ? "value"
                          : i < kOpaqueOffset ? "winner" : "trailing bytes";
        const size_t width = i < kNameOffset ? kFileNameWidth : i < kValueOffset ? kNameWidth : i < kWinnerOffset ? 4
                           : i < kOpaqueOffset ? kWinnerWidth : kOpaqueWidth;
        const size_t start = i < kNameOffset ? 0 : i < kValueOffset ? kNameOffset : i < kWinnerOffset ? kValueOffset
                           : i < kOpaqueOffset ? kWinnerOffset : kOpaqueOffset;
        const size_t slot = (i - start) / width, at = start + slot * width;
        auto text = [&](const IndexBlock& block) {
            std::string t;
            for (size_t k = 0; k < width; ++k) {
                const unsigned char c = block[at + k];
                t += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c);
            }
            return t;
        };
        return std::string(field) + " of slot " + std::to_string(slot) + ": model [" + text(a) + "], file [" +
               text(b) + "]";
    }
    return "the blocks are equal but the coding differs";
}

class Soak {
public:
    Soak(uint32_t seed, const std::string& folder) : m_dice(seed), m_folder(folder) {}

    bool Start() {
        Game game = MakeGame(m_dice);
        std::string error;
        if (!WriteGameFiles(m_folder, game, error)) return Fail(error);
        m_model = std::make_unique<Model>(game.block, game.entries, game.files);
        if (!m_driver.Start(IndexPath(), error)) return Fail(error);
        return CheckShown("start");
    }

    // One random operation and the checks after it; false once something differs.
    bool Step() {
        ++m_steps;
        // Operations and their shares of a run; saves stay few, as a refill follows each.
        static const struct {
            const char* name;
            int weight;
            bool (Soak::*run)();
        } kOperations[] = {
            {"select", 10, &Soak::SelectAndCopy}, {"type", 22, &Soak::TypeIntoCell}, {"paste", 10, &Soak::Paste},
            {"cut", 5, &Soak::Cut},               {"undo", 8, &Soak::Undo},          {"refresh", 4, &Soak::Refresh},
            {"add", 7, &Soak::AddToIndex},        {"clear", 6, &Soak::ClearSlot},    {"repair", 3, &Soak::Repair},
            {"create", 10, &Soak::CreateScenario}, {"delete", 8, &Soak::DeleteScenario}, {"close", 3, &Soak::AskToClose},
            {"save", 4, &Soak::Save},
        };
        const char* only = std::getenv("TOLVA_SOAK_ONLY");  // e.g. "select,type": only those kinds
        bool ok = true;
        for (bool done = false; !done;) {
            int roll = m_dice.Below(100);
            for (const auto& op : kOperations) {
                if ((roll -= op.weight) >= 0) continue;
                if (only && *only && !std::strstr(only, op.name)) break;
                ok = (this->*op.run)();
                done = true;
                break;
            }
        }
        if (!ok) return false;
        if (HWND box = m_driver.WaitForBox(0)) return Fail("unexpected message: " + Driver::BoxText(box));
        if (!m_driver.Running()) return Fail("the program has ended");
        if (!m_driver.Responsive()) return Fail("the program does not answer");
        if (!CheckShown(m_log.back())) return false;
        if (m_steps % m_namesEvery == 0 && !CheckRowNames()) return false;
        if (m_steps % 25 == 0 && !SampleCounts()) return false;
        return true;
    }

    // Ends the program as a player does, and checks the objects it held over the run.
    bool Finish() {
        if (!CheckRowNames() || !SampleCounts()) return false;
        int exitCode = -1;
        const bool asked = m_driver.Close(exitCode);
        if (asked != m_model->Modified())
            return Fail(std::string("closing ") + (asked ? "asked" : "did not ask") + " to save changes");
        if (exitCode != 0) return Fail("the program ended with code " + std::to_string(exitCode));
        return true;
    }

    std::string Report() const {
        std::string text = std::to_string(m_steps) + " operations:";
        text += " (checking the grid " + std::to_string(m_msShown / 1000) + " s, the row names " +
                std::to_string(m_msNames / 1000) + " s)";
        for (const auto& [name, count] : m_kinds) text += " " + name + " " + std::to_string(count);
        text += "\nobjects (" + std::string(m_firstCounts.source) + "): GDI " + std::to_string(m_firstCounts.gdi) +
                " -> " + std::to_string(m_lastCounts.gdi) + " (highest " + std::to_string(m_highGdi) + "), USER " +
                std::to_string(m_firstCounts.user) + " -> " + std::to_string(m_lastCounts.user) + " (highest " +
                std::to_string(m_highUser) + ")";
        return text;
    }
    const std::string& Failure() const { return m_failure; }

private:
    std::string IndexPath() const { return m_folder + "\\sc.idx"; }

    bool Fail(const std::string& what) {
        m_failure = what + "\nlast operations:";
        for (const std::string& op : m_log) m_failure += "\n  " + op;
        return false;
    }
    void Log(const std::string& op) {
        m_log.push_back(std::to_string(m_steps) + ": " + op);
        if (m_log.size() > 12) m_log.pop_front();
        ++m_kinds[op.substr(0, op.find(' '))];
    }

    // The rows the program shows must become the model's (a refill the folder's watch starts
    // comes a moment later).
    bool CheckShown(const std::string& after) {
        const Timer timer(m_msShown);
        const std::string want = Model::CopyAll(m_model->Rows());
        std::string got;
        for (int i = 0; i < 60; ++i) {
            if (HWND box = m_driver.WaitForBox(0)) return Fail("unexpected message: " + Driver::BoxText(box));
            got = m_driver.CopyAll();
            if (got == want) return true;
            Sleep(50);
        }
        return Fail("after " + after + " the grid differs from the model at " + FirstDifference(want, got));
    }

    // The screen reader's row names (the statuses in words among them) must be the model's; with
    // waitMs, they may become so within that time.
    bool CheckRowNames(DWORD waitMs = 0) {
        const Timer timer(m_msNames);
        const std::vector<Row> rows = m_model->Rows();
        std::string difference;
        for (DWORD start = GetTickCount();;) {
            std::vector<std::string> names;
            difference.clear();
            const bool read = m_driver.RowNames(names, difference);
            if (!read && !difference.empty()) return Fail(difference);
            if (!read) difference = "the rows changed while they were read";
            else if (names.size() != rows.size())
                difference = "the screen reader finds " + std::to_string(names.size()) + " rows, the model " +
                             std::to_string(rows.size());
            for (size_t i = 0; i < rows.size() && difference.empty(); ++i)
                if (names[i] != rows[i].AccessibleName())
                    difference = "row " + std::to_string(i + 1) + " is read as [" + names[i] + "], the model has [" +
                                 rows[i].AccessibleName() + "]";
            if (difference.empty()) return true;
            if (GetTickCount() - start >= waitMs) return Fail(difference);
            Sleep(100);
        }
    }

    // A change in the folder refills the grid a moment later; the refill may change no text (only
    // a status), so the row names tell when it has come.
    bool WaitForRefill() { return CheckRowNames(8000); }

    // The first sample is the baseline; a leak of one object per operation would soon pass the slack.
    bool SampleCounts() {
        ObjectCounts counts;
        std::string error;
        if (!m_driver.Counts(counts, error)) return Fail(error);
        if (m_firstCounts.gdi == 0) m_firstCounts = counts;
        m_lastCounts = counts;
        m_highGdi = std::max(m_highGdi, counts.gdi);
        m_highUser = std::max(m_highUser, counts.user);
        const long slack = 24;
        if (counts.gdi > m_firstCounts.gdi + slack || counts.user > m_firstCounts.user + slack)
            return Fail("objects grow: GDI " + std::to_string(m_firstCounts.gdi) + " -> " + std::to_string(counts.gdi) +
                        ", USER " + std::to_string(m_firstCounts.user) + " -> " + std::to_string(counts.user));
        return true;
    }

    // A row of the grid, mostly near others of interest: unindexed files for Add to Index, slots
    // with entries for the rest.
    size_t PickRow(const std::vector<Row>& rows, bool unindexed) {
        std::vector<size_t> wanted;
        for (size_t i = 0; i < rows.size(); ++i)
            if (unindexed ? !rows[i].indexed : rows[i].Editable()) wanted.push_back(i);
        if (wanted.empty() || m_dice.Chance(20)) return static_cast<size_t>(m_dice.Below(static_cast<int>(rows.size())));
        return m_dice.Pick(wanted);
    }
    // Selects rows first .. last with a click and, for more than one, a shift-click; with check,
    // the selection's copy must be those rows.
    bool SelectRows(const std::vector<Row>& rows, size_t first, size_t last, bool check) {
        std::string error;
        if (!m_driver.Click(static_cast<int>(first) + 1, kSelectColumn, false, error)) return Fail(error);
        if (last != first && !m_driver.Click(static_cast<int>(last) + 1, kSelectColumn, true, error)) return Fail(error);
        if (!check) return true;
        const std::string& got = m_driver.LastCopy();  // each click ends with a copy
        const std::string want = Model::CopyRows(rows, first, last);
        if (got != want) return Fail("the selection copies as [" + got + "], the model has [" + want + "]");
        return true;
    }
    // The focus on a cell of a row, with the row selected, and no editor open.
    bool FocusCell(size_t row, Column col) {
        std::string error;
        if (!m_driver.Click(static_cast<int>(row) + 1, kSelectColumn, false, error) ||
            !m_driver.Click(static_cast<int>(row) + 1, static_cast<int>(col), false, error))
            return Fail(error);
        if (m_driver.EditorOpen()) return Fail("a click opened an editor");
        return true;
    }
    // The refusal message the model expects (none when reasons is empty).
    bool ExpectRefusals(const std::vector<std::string>& reasons) {
        // A refusal nobody expects is caught by the next check for message boxes.
        if (reasons.empty()) return true;
        HWND box = m_driver.WaitForBox(5000);
        if (!box) return Fail("no refusal shown; expected: " + reasons.front());
        const std::string text = Driver::BoxText(box);
        Driver::Answer(box, IDOK);
        for (const std::string& reason : reasons)
            if (text.find(reason) == std::string::npos) return Fail("the refusal [" + text + "] lacks [" + reason + "]");
        return true;
    }

    bool SelectAndCopy() {
        const std::vector<Row> rows = m_model->Rows();
        const size_t first = PickRow(rows, false);
        const size_t last = std::min(rows.size() - 1, first + static_cast<size_t>(m_dice.Below(4)));
        Log("select rows " + std::to_string(first + 1) + ".." + std::to_string(last + 1) + " and copy");
        return SelectRows(rows, first, last, true);
    }

    bool TypeIntoCell() {
        const std::vector<Row> rows = m_model->Rows();
        const size_t row = PickRow(rows, false);
        const Column col = m_dice.Chance(50) ? Column::Winner : Column::Value;
        const std::string text = col == Column::Winner ? m_dice.Text(40) : m_dice.ValueText();
        Log("type [" + text + "] into " + (col == Column::Winner ? "Winner" : "Value") + " of row " +
            std::to_string(row + 1));
        if (!FocusCell(row, col)) return false;
        // The Winner editor takes no more than a save keeps.
        m_driver.Type(text, col == Column::Winner ? text.substr(0, 31) : text);
        if (!rows[row].Editable()) {
            if (m_driver.EditorOpen()) return Fail("an editor opened on a read-only cell");
            return true;
        }
        if (!m_driver.EditorOpen()) return Fail("typing opened no editor");
        if (!m_driver.EndEdit()) return Fail("Return left the editor open");
        Model::Command command(*m_model);
        command.EndEdit(rows[row], col, text);
        return ExpectRefusals(command.refusals);
    }

    std::string PasteText() {
        std::string text;
        const int lines = 1 + m_dice.Below(3);
        for (int line = 0; line < lines; ++line) {
            if (line) text += m_dice.Chance(50) ? "\r\n" : "\n";
            const int fields = m_dice.Chance(15) ? 0 : 1 + m_dice.Below(3);
            for (int f = 0; f < fields; ++f) {
                if (f) text += '\t';
                if (m_dice.Chance(10)) continue;  // an empty field empties its cell
                text += f == 1 ? m_dice.ValueText() : m_dice.Text(40);
            }
        }
        if (m_dice.Chance(30)) text += "\r\n";
        return text;
    }

    bool Paste() {
        const std::vector<Row> rows = m_model->Rows();
        const size_t row = PickRow(rows, false);
        const Column col = m_dice.Chance(70) ? Column::Winner : Column::Value;
        const std::string text = PasteText();
        std::string shownText = text;
        for (char& c : shownText)
            if (c == '\t' || c == '\r' || c == '\n') c = c == '\t' ? '|' : '/';
        Log("paste [" + shownText + "] at " + (col == Column::Winner ? "Winner" : "Value") + " of row " +
            std::to_string(row + 1));
        if (!FocusCell(row, col)) return false;
        testing_support::PutClipboardText(text);
        m_driver.Key('V', VK_CONTROL);
        // The paste reads the clipboard when its turn comes: nothing may change it before then.
        m_driver.CopyAll(&text);
        std::vector<std::string> refusals;
        m_model->Paste(rows, row, col, text, refusals);
        return ExpectRefusals(refusals);
    }

    bool Cut() {
        const std::vector<Row> rows = m_model->Rows();
        const size_t first = PickRow(rows, false);
        const size_t last = std::min(rows.size() - 1, first + static_cast<size_t>(m_dice.Below(3)));
        Log("cut rows " + std::to_string(first + 1) + ".." + std::to_string(last + 1));
        if (!SelectRows(rows, first, last, false)) return false;
        const std::string got = m_driver.Cut();
        const std::string want = Model::CopyRows(rows, first, last);
        if (got != want) return Fail("the cut rows reach the clipboard as [" + got + "], the model has [" + want + "]");
        m_model->Cut(rows, first, last);
        return true;
    }

    bool Undo() {
        Log("undo");
        m_driver.Key('Z', VK_CONTROL);
        m_model->Undo();
        return true;
    }

    bool Refresh() {
        Log("refresh");
        m_driver.Key(VK_F5);
        return true;
    }

    bool AddToIndex() {
        const std::vector<Row> rows = m_model->Rows();
        const size_t at = PickRow(rows, true);
        const size_t first = at - std::min(at, static_cast<size_t>(m_dice.Below(2)));
        const size_t last = std::min(rows.size() - 1, at + static_cast<size_t>(m_dice.Below(3)));
        Log("add rows " + std::to_string(first + 1) + ".." + std::to_string(last + 1) + " to the index");
        if (!SelectRows(rows, first, last, true)) return false;
        m_driver.Command(kAddToIndex);
        bool enabled = false;
        const std::vector<std::string> refusals = m_model->AddToIndex(rows, first, last, enabled);
        std::vector<std::string> lines;
        for (const std::string& refusal : refusals) lines.push_back("\n" + refusal);
        return ExpectRefusals(lines);
    }

    bool ClearSlot() {
        const std::vector<Row> rows = m_model->Rows();
        const size_t first = PickRow(rows, false);
        const size_t last = std::min(rows.size() - 1, first + static_cast<size_t>(m_dice.Below(3)));
        const bool yes = m_dice.Chance(75);
        Log("clear rows " + std::to_string(first + 1) + ".." + std::to_string(last + 1) + (yes ? ", yes" : ", no"));
        if (!SelectRows(rows, first, last, true)) return false;
        m_driver.Command(kClearSlot);
        bool enabled = false;
        const std::vector<std::string> asked = m_model->ClearSlotsQuestion(rows, first, last, enabled);
        if (!asked.empty()) {
            HWND box = m_driver.WaitForBox(5000);
            if (!box) return Fail("Clear Slot did not ask");
            const std::string text = Driver::BoxText(box);
            Driver::Answer(box, yes ? IDYES : IDNO);
            if (text.rfind("Clear the selected slots?", 0) != 0) return Fail("Clear Slot asked [" + text + "]");
            for (const std::string& name : asked)
                if (text.find("\n" + name) == std::string::npos) return Fail("the question [" + text + "] lacks " + name);
            if (!yes) return true;
        }
        if (enabled) m_model->ClearSlots(rows, first, last);
        return true;
    }

    bool Repair() {
        Log("repair");
        m_driver.Command(kRepair);
        m_model->Repair();
        return true;
    }

    bool CreateScenario() {
        auto& files = m_model->Files();
        std::string file;
        // Often the file a slot names but misses; else a new one.
        std::vector<std::string> missing;
        for (const Entry& e : m_model->CurrentEntries())
            if (!e.file.empty() && !files.count(e.file)) missing.push_back(e.file);
        if (!missing.empty() && m_dice.Chance(40)) file = m_dice.Pick(missing);
        else do file = m_dice.FileName();
            while (files.count(file));
        DiskScenario scenario = MakeScenario(m_dice);
        Log("create " + file + " claiming " + std::to_string(scenario.slotByte) +
            (scenario.kind == DiskScenario::Good ? "" : scenario.kind == DiskScenario::BadChecksum ? ", bad sum" : ", unreadable"));
        if (!WriteScenarioFile(m_folder + "\\" + file, file, scenario)) return Fail("cannot write " + file);
        files[file] = scenario;
        return WaitForRefill();
    }

    bool DeleteScenario() {
        auto& files = m_model->Files();
        if (files.empty()) return CreateScenario();
        auto it = files.begin();
        std::advance(it, m_dice.Below(static_cast<int>(files.size())));
        Log("delete " + it->first);
        if (!DeleteFileA((m_folder + "\\" + it->first).c_str())) return Fail("cannot delete " + it->first);
        files.erase(it);
        return WaitForRefill();
    }

    // Closing with unsaved changes asks first; Cancel keeps the program as it was.
    bool AskToClose() {
        if (!m_model->Modified()) return Refresh();
        Log("close, cancel");
        m_driver.Post(WM_CLOSE);
        HWND box = m_driver.WaitForBox(5000);
        if (!box) return Fail("closing with unsaved changes did not ask");
        const std::string text = Driver::BoxText(box);
        Driver::Answer(box, IDCANCEL);
        if (text.rfind("Save changes to sc.idx?", 0) != 0) return Fail("closing asked [" + text + "]");
        return true;
    }

    bool Save() {
        Log("save");
        m_driver.Key('S', VK_CONTROL);
        const std::vector<unsigned char> want = m_model->Save();
        std::vector<unsigned char> got;
        for (int i = 0; i < 100; ++i) {
            got = ReadSharing(IndexPath());
            if (got == want) break;
            Sleep(50);
        }
        if (got != want) return Fail("the saved index is not the model's: " + IndexDifference(want, got));
        // The save changes the folder, and a refill follows that shows the same rows; it leaves only
        // the focus row selected, which is how it is seen to have come. One that came before the
        // whole grid was selected, or an index saved unchanged, shows nothing: after two seconds the
        // refill is over either way.
        m_driver.CopyAll();
        for (DWORD start = GetTickCount(); GetTickCount() - start < 2000;) {
            const std::string text = m_driver.CopySelection();
            if (text != "<no copy>" && std::count(text.begin(), text.end(), '\n') == 0) break;
            Sleep(50);
        }
        return true;
    }

    // Adds the time of a scope to a total, for the report.
    struct Timer {
        explicit Timer(unsigned long& total) : total(total), start(GetTickCount()) {}
        ~Timer() { total += GetTickCount() - start; }
        unsigned long& total;
        DWORD start;
    };

    unsigned long m_msShown = 0, m_msNames = 0;
    // How often the row names (with the statuses) are compared: TOLVA_SOAK_NAMES_EVERY steps.
    const unsigned long m_namesEvery = std::max(1ul, EnvNumber("TOLVA_SOAK_NAMES_EVERY", 15));
    Dice m_dice;
    std::string m_folder;
    std::unique_ptr<Model> m_model;
    Driver m_driver;
    std::deque<std::string> m_log;
    std::map<std::string, int> m_kinds;
    std::string m_failure;
    unsigned long m_steps = 0;
    ObjectCounts m_firstCounts, m_lastCounts;
    long m_highGdi = 0, m_highUser = 0;
};

}  // namespace

TEST(SoakTest, RandomPlayerOperationsMatchTheModel) {
    const uint32_t seed = static_cast<uint32_t>(EnvNumber("TOLVA_SOAK_SEED", GetTickCount() % 1000000 + 1));
    const unsigned long ops = EnvNumber("TOLVA_SOAK_OPS", 0);
    const unsigned long seconds = EnvNumber("TOLVA_SOAK_SECONDS", 25);
    std::printf("soak seed %u (TOLVA_SOAK_SEED=%u repeats this run), %s\n", seed, seed,
                ops ? (std::to_string(ops) + " operations").c_str() : (std::to_string(seconds) + " s").c_str());
    std::fflush(stdout);
    std::srand(seed);

    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    testing_support::TempDir dir;
    Soak soak(seed, dir.Path() + "\\Scenarios");
    const auto start = std::chrono::steady_clock::now();
    bool ok = soak.Start();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    for (unsigned long done = 0; ok && (ops ? done < ops : elapsed() < seconds); ++done) {
        ok = soak.Step();
        if (ops && done % 500 == 499) {
            std::printf("%lu operations, %.0f s\n", done + 1, elapsed());
            std::fflush(stdout);
        }
    }
    if (ok) ok = soak.Finish();
    std::printf("%s\n%.1f s in all\n", soak.Report().c_str(), elapsed());
    EXPECT_TRUE(ok) << "seed " << seed << ": " << soak.Failure();
    CoUninitialize();
}

}  // namespace soak
