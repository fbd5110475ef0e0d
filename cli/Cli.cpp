/*
 * Turns command-line arguments into one index operation. The arguments are checked first. A
 * session then resolves PATH to an index file, reads it and computes a status row for each slot
 * and scenario file in that folder. It runs check, export, repair, add or clear over those rows.
 * The editing commands plan their changes from the rows and report each one on standard output.
 * They hand the changed entries to one save step, which skips writing when nothing changed or on a
 * dry run. All output is collected as text, and the returned value is the exit status.
 */
#include "cli/Cli.h"
#include "index/RowExport.h"
#include "index/Cp1252.h"
#include "index/IndexFile.h"
#include "index/IndexOperations.h"
#include <algorithm>
#include <cstdlib>

#ifndef TOLVA_VERSION
// Used in the version line when the build does not define a version.
#define TOLVA_VERSION "unknown"
#endif

namespace {

// The exit statuses are done, refused (a check that found a bad slot, or an edit that declined
// part of its request), and a usage or file error.
constexpr int kDone = 0, kRefused = 1, kError = 2;

struct Options {
    std::string command;
    std::vector<std::string> operands;  // PATH first, then files or slots
    bool json = false;
    bool csv = false;
    bool dryRun = false;
    bool force = false;
};

// The folder an index's scenario files are in: the index file's own.
std::string FolderOf(const std::string& indexPath) {
    // A path with no separator gives the current folder ".". A separator at the very start is
    // kept, so "/sc.idx" gives "/" while "a/sc.idx" gives "a".
    const size_t slash = indexPath.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : indexPath.substr(0, slash == 0 ? 1 : slash);
}

// Both separators count, so "a\b/c.sc4" gives "c.sc4". A name without a separator comes back
// whole.
std::string NameOnly(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class Session {
public:
    Session(IFileSystem& fs, CliOutput& output) : m_fs(fs), m_output(output) {}

    int Run(const Options& options) {
        std::string error;
        // An empty result means PATH could not be resolved, and the reason is left in error.
        m_indexPath = ResolveIndexPath(m_fs, options.operands[0], error);
        if (m_indexPath.empty()) return Fail(error);
        const FileError read = ReadIndexFile(m_fs, m_indexPath, m_index);
        if (read.Failed()) return Fail("cannot read the index: " + read.reason);
        m_folder = FolderOf(m_indexPath);
        // Every command works on the folder as it is now: its own fill.
        m_rows = BuildIndexRows(m_fs, m_folder, m_index.entries);
        // The operands after PATH are the files of add or the slot numbers of clear.
        const std::vector<std::string> rest(options.operands.begin() + 1, options.operands.end());
        if (options.command == "check") return Check(options);
        if (options.command == "export") return Export();
        if (options.command == "repair") return Repair(options);
        if (options.command == "add") return Add(options, rest);
        // ParseOptions accepts only the five listed commands, so the one left here is clear.
        return Clear(options, rest);
    }

private:
    int Fail(const std::string& message) {
        m_output.err += "tolva-cli: " + message + "\n";
        return kError;
    }

    int Check(const Options& options) {
        if (options.json) m_output.out += RowsAsJson(m_fs.PathForOutput(m_indexPath), m_rows);
        else m_output.out += RowsAsTable(m_rows);
        // The exit status says whether every slot is OK, not whether the listing succeeded.
        return EverySlotOk(m_rows) ? kDone : kRefused;
    }

    int Export() {
        m_output.out += RowsAsCsv(m_rows);
        return kDone;
    }

    // Writes the changed entries, or says what would change.
    int Save(const Options& options, const std::vector<CIndexEntry>& changed) {
        // ApplyEntries changes the in-memory index and counts the changes. With none, nothing is
        // written even outside a dry run, and that message takes precedence over the dry-run one.
        if (ApplyEntries(m_index, changed) == 0) {
            m_output.out += "Nothing changed; " + Output(m_indexPath) + " was not written.\n";
            return kDone;
        }
        if (options.dryRun) {
            m_output.out += "Dry run: " + Output(m_indexPath) + " was not written.\n";
            return kDone;
        }
        // The file is written with the previous one kept as a backup, and the message below names
        // that backup.
        const FileError saved = m_fs.SaveWithBackup(m_indexPath, IndexFileBytes(m_index, true));
        if (saved.Failed()) return Fail("the index was not saved: " + saved.reason);
        m_output.out += "Saved " + Output(m_indexPath) + "; the previous index is kept as " +
                        Output(m_indexPath + ".bak") + ".\n";
        return kDone;
    }

    std::string Output(const std::string& path) const { return m_fs.PathForOutput(path); }

    // "Cleared ..." or, in a dry run, "Would clear ...".
    static std::string Verb(const Options& options, const char* did, const char* would) {
        return options.dryRun ? std::string("Would ") + would : std::string(did);
    }

    // The entry as the index holds it now, for the slot a change is for.
    const CIndexEntry& EntryOf(const CIndexEntry& changed) const {
        // Entries are indexed by slot number, so a change's slot must lie within the index's
        // entries.
        return m_index.entries[static_cast<size_t>(changed.m_nSlot)];
    }

    static std::string Describe(const CIndexEntry& entry) {
        std::string text = "slot " + std::to_string(entry.m_nSlot);
        // Index texts are in the Windows-1252 code page and are converted for the UTF-8 output.
        if (!entry.m_strName.empty()) text += " \"" + Cp1252ToUtf8(entry.m_strName) + "\"";
        if (!entry.m_strFile.empty()) text += " (" + Cp1252ToUtf8(entry.m_strFile) + ")";
        return text;
    }

    int Repair(const Options& options) {
        // The description uses the index's entry as it was before saving, so the name and file
        // being emptied are shown.
        const RepairPlan plan = PlanRepair(m_rows, m_index.entries);
        for (const CIndexEntry& emptied : plan.emptied)
            m_output.out += Verb(options, "Emptied", "empty") + " " + Describe(EntryOf(emptied)) +
                            ": its file is not found.\n";
        return Save(options, plan.emptied);
    }

    int Add(const Options& options, const std::vector<std::string>& files) {
        if (files.empty()) return Usage("add needs at least one scenario file");
        const std::vector<ListedName> listed = ListScenarioFolder(m_fs, m_folder);
        std::vector<std::string> names;
        std::vector<CAddRefusal> absent;
        for (const std::string& file : files) {
            // A file of the index's folder, by its name there (a path to it names the same file).
            const std::string native = NameOnly(file);
            const ListedName* found = nullptr;
            for (const ListedName& l : listed)
                if (!found && l.native == native) found = &l;
            if (found) names.push_back(found->name);
            else absent.push_back({native, "there is no such scenario file in " + Output(m_folder)});
        }
        CAddPlan plan = PlanAddToIndex(m_fs, m_folder, m_index.entries, names);
        for (const CIndexEntry& entry : plan.entries)
            m_output.out +=
                Verb(options, "Added", "add") + " " + Cp1252ToUtf8(entry.m_strFile) + " as " + Describe(entry) + ".\n";
        // Files missing from the folder are reported ahead of the planner's own refusals.
        plan.refusals.insert(plan.refusals.begin(), absent.begin(), absent.end());
        if (!plan.refusals.empty()) m_output.err += Cp1252ToUtf8(DescribeAddRefusals(plan.refusals)) + "\n";
        // The accepted files are saved even when others were refused.
        const int saved = Save(options, plan.entries);
        // A save error takes precedence. Otherwise any refusal turns a completed add into status
        // 1.
        return saved != kDone ? saved : plan.refusals.empty() ? kDone : kRefused;
    }

    int Clear(const Options& options, const std::vector<std::string>& slotTexts) {
        if (slotTexts.empty()) return Usage("clear needs at least one slot number");
        std::vector<int> slots;
        for (const std::string& text : slotTexts) {
            char* end = nullptr;
            // Parses in base 10. "12" passes, but "12a" (the end is not at the terminator), "",
            // "-1" and any value not below kIndexSlotCount stop the whole command before anything
            // is planned.
            const long slot = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || slot < 0 || slot >= kIndexSlotCount)
                return Usage("not a slot number from 0 to 127: " + text);
            slots.push_back(static_cast<int>(slot));
        }
        const ClearPlan plan = PlanClearSlots(m_rows, m_index.entries, slots);
        // Slots that are already empty are only reported and do not refuse the command.
        for (int slot : plan.emptySlots) m_output.out += "Slot " + std::to_string(slot) + " is empty already.\n";
        // Without --force, one OK slot among those asked for blocks every slot, including the ones
        // that could be cleared, and nothing is saved.
        if (!plan.asked.empty() && !options.force) {
            std::string message = "Nothing was cleared: the game lists these OK slots, and --force clears them:";
            for (const std::string& name : plan.asked) message += "\n  " + Cp1252ToUtf8(name);
            m_output.err += message + "\n";
            return kRefused;
        }
        for (const CIndexEntry& emptied : plan.emptied)
            m_output.out += Verb(options, "Cleared", "clear") + " " + Describe(EntryOf(emptied)) + ".\n";
        return Save(options, plan.emptied);
    }

    int Usage(const std::string& message) {
        m_output.err += "tolva-cli: " + message + "\nTry 'tolva-cli --help'.\n";
        return kError;
    }

    IFileSystem& m_fs;
    CliOutput& m_output;
    std::string m_indexPath;
    std::string m_folder;
    IndexFile m_index;
    std::vector<IndexRow> m_rows;
};

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    // After "--", every argument is an operand, so names starting with '-' can be passed.
    bool operandsOnly = false;
    for (const std::string& arg : args) {
        if (!operandsOnly && arg == "--") {
            operandsOnly = true;
        } else if (!operandsOnly && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--json") options.json = true;
            else if (arg == "--csv") options.csv = true;
            else if (arg == "--dry-run") options.dryRun = true;
            else if (arg == "--force") options.force = true;
            else return error = "unknown option " + arg, false;
        } else if (options.command.empty()) {
            // The first non-option argument is the command, wherever it stands among the options.
            options.command = arg;
        } else {
            options.operands.push_back(arg);
        }
    }
    static const char* const kCommands[] = {"check", "repair", "add", "clear", "export"};
    if (options.command.empty()) return error = "no command given", false;
    if (std::find(std::begin(kCommands), std::end(kCommands), options.command) == std::end(kCommands))
        return error = "unknown command " + options.command, false;
    // Every command needs PATH as its first operand, and Session::Run reads operands[0] relying on
    // this check.
    if (options.operands.empty()) return error = options.command + " needs a PATH", false;
    const bool edits = options.command == "repair" || options.command == "add" || options.command == "clear";
    // An option given with a command it does not apply to is an error rather than ignored, so
    // "check PATH --csv" fails here.
    if (options.json && options.command != "check") return error = "--json goes with check", false;
    if (options.command == "export" && !options.csv) return error = "export needs --csv", false;
    if (options.csv && options.command != "export") return error = "--csv goes with export", false;
    if (options.dryRun && !edits) return error = "--dry-run goes with repair, add and clear", false;
    if (options.force && options.command != "clear") return error = "--force goes with clear", false;
    // add and clear accept any number of further operands here; their own methods require at least
    // one.
    if ((options.command == "check" || options.command == "export" || options.command == "repair") &&
        options.operands.size() != 1)
        return error = options.command + " takes one PATH", false;
    return true;
}

}  // namespace

// The exit statuses in this text match kDone, kRefused and kError.
std::string CliUsage() {
    return "Usage: tolva-cli COMMAND PATH [ARGUMENTS] [OPTIONS]\n"
           "Checks and mends the scenario index (sc.idx) of RollerCoaster Tycoon.\n"
           "PATH is an sc.idx file, the Scenarios folder that holds it, or the game's folder.\n"
           "\n"
           "Commands:\n"
           "  check PATH [--json]        list every slot and every unindexed scenario file with its status\n"
           "  repair PATH [--dry-run]    empty every slot whose file is not found\n"
           "  add PATH FILE.sc4... [--dry-run]\n"
           "                             put scenario files no slot names into the slots they claim\n"
           "  clear PATH SLOT... [--force] [--dry-run]\n"
           "                             empty slots; a slot that is OK needs --force\n"
           "  export PATH --csv          the rows as CSV (UTF-8) on standard output\n"
           "\n"
           "Options:\n"
           "  --help      show this text\n"
           "  --version   show the version\n"
           "\n"
           "Every edit keeps the previous index as sc.idx.bak. Exit status: 0 done (check: every named\n"
           "slot is OK); 1 check found a slot whose file is missing, claims another slot or is invalid,\n"
           "or an edit refused something; 2 a usage error or a file that cannot be read or written.\n";
}

int RunCli(const std::vector<std::string>& args, IFileSystem& fs, CliOutput& output) {
    // --help, -h and --version are looked for before parsing, so they win over any other
    // arguments, even invalid ones, but not when they come after "--".
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            output.out += CliUsage();
            return kDone;
        }
        if (arg == "--version") {
            output.out += "tolva-cli " TOLVA_VERSION "\n";
            return kDone;
        }
    }
    Options options;
    std::string error;
    if (!ParseOptions(args, options, error)) {
        output.err += "tolva-cli: " + error + "\nTry 'tolva-cli --help'.\n";
        return kError;
    }
    return Session(fs, output).Run(options);
}
