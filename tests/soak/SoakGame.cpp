/*
 * Builds the soak's random starting folder from one Dice and writes it to disk. The folder holds
 * an index whose 128 slots mix empty, good, missing, misplaced and damaged entries, scenario files
 * for some slots, and files that no slot names. MakeGame keeps the entries it chose in
 * Game::entries for the model and passes the same data to the index generator as a layout, so the
 * model and the file start out equal. A step that creates a file also calls MakeScenario and
 * WriteScenarioFile on their own. A seed repeats a folder only while the Dice calls keep their
 * order.
 */
#include "tests/soak/SoakGame.h"
#include "tools/GameGen.h"
#include <set>

namespace soak {

std::string Dice::Text(int maxLength) {
    static const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const std::string rest = letters + "0123456789  &,.-'";
    // In 80 of 100 cases the length is 1 to 14 (or up to maxLength if that is smaller), otherwise
    // up to maxLength. The trim below cannot shorten it under one character, because the first
    // character is a letter.
    const int length = 1 + Below(Chance(80) ? std::min(maxLength, 14) : maxLength);
    // Starts with a letter: it is what a player types first, and it opens the editor.
    std::string text(1, letters[static_cast<size_t>(Below(static_cast<int>(letters.size())))]);
    while (static_cast<int>(text.size()) < length) text += rest[static_cast<size_t>(Below(static_cast<int>(rest.size())))];
    while (text.back() == ' ') text.pop_back();  // pasted fields lose trailing blanks
    return text;
}

std::string Dice::FileName() {
    static const std::string chars = "abcdefghijklmnopqrstuvwxyz0123456789_";
    // Most names are 2 to 10 characters before ".sc4", so 6 to 14 in all. In 8 of 100 cases they
    // are 12 to 15, so 16 to 19 in all, which is past the 15 an index slot holds.
    const int length = Chance(8) ? 12 + Below(4) : 2 + Below(9);
    std::string name;
    for (int i = 0; i < length; ++i) name += chars[static_cast<size_t>(Below(static_cast<int>(chars.size())))];
    return name + ".sc4";
}

std::string Dice::ValueText() {
    // Each case tests one rule of ReadTenths: "12.5" keeps the whole 12, "abc" is refused,
    // "99999999999" hits the digit cap, "214748365" is one past the upper bound, "-214748364" is
    // exactly the lower bound, and "NNNx" reads only its leading digits.
    switch (Below(10)) {
    case 0: return "12.5";
    case 1: return "-" + std::to_string(Below(100000));
    case 2: return "abc";
    case 3: return "99999999999";
    case 4: return "214748365";
    case 5: return "-214748364";
    case 6: return std::to_string(Below(1000)) + "x";
    default: return std::to_string(Below(1000000));
    }
}

int32_t Dice::StoredValue() {
    // Three edge values and a zero: no value, INT32_MAX (shown as 214748364), -15 (shown as -1)
    // and 0. The rest fall between -1000000 and 999999 tenths.
    switch (Below(8)) {
    case 0: return kNoValue;
    case 1: return INT32_MAX;
    case 2: return -15;
    case 3: return 0;
    default: return Below(2000000) - 1000000;
    }
}

DiskScenario MakeScenario(Dice& dice) {
    DiskScenario s;
    const int kind = dice.Below(10);
    // 70% of files are good, 20% have a bad checksum and 10% are unreadable. The slot byte is
    // drawn in range 85% of the time; otherwise it is any byte, so claims of slots 128..255 also
    // occur.
    s.kind = kind < 7 ? DiskScenario::Good : kind < 9 ? DiskScenario::BadChecksum : DiskScenario::Unreadable;
    s.slotByte = dice.Chance(85) ? dice.Below(kSlots) : dice.Below(256);
    s.name = dice.Text(kScenarioNameChars);
    s.winner = dice.Chance(10) ? "Dorvan Plisk" : dice.Text(31);
    return s;
}

Game MakeGame(Dice& dice) {
    Game game;
    std::set<std::string> used;
    // Slot file names are drawn again until they fit the index's 15 characters and differ from
    // every name used so far, so no two slots name the same file.
    auto newFile = [&] {
        std::string name;
        do name = dice.FileName();
        while (name.size() > 15 || used.count(name));
        used.insert(name);
        return name;
    };
    gamegen::GameLayout layout;
    for (int slot = 0; slot < kSlots; ++slot) {
        Entry& e = game.entries[static_cast<size_t>(slot)];
        // 45% of slots get no name and no file; a few of these still keep a winner and a value.
        if (!dice.Chance(55)) {
            if (dice.Chance(5)) {  // an empty slot that still holds a winner
                e.winner = dice.Text(31);
                e.value = dice.StoredValue();
            }
        } else {
            e.name = dice.Chance(3) ? std::string(64, 'N') : dice.Text(63);
            e.winner = dice.Chance(30) ? std::string() : dice.Chance(3) ? std::string(32, 'W') : dice.Text(31);
            e.value = dice.StoredValue();
            // Split of the draw for a filled slot: below 55, a good file that claims this slot;
            // 55..74, a random scenario that may be damaged or claim another slot; 75..89, a named
            // file that is never written; 90..99, a name without a file.
            const int kind = dice.Below(100);
            if (kind < 90) {  // 90 .. 99: a name without a file
                e.file = newFile();
                if (kind < 75) {  // a file, usually this slot's, sometimes damaged; 75 .. 89: not there
                    DiskScenario s = MakeScenario(dice);
                    if (kind < 55) {
                        s.kind = DiskScenario::Good;
                        s.slotByte = slot;
                    }
                    // The file takes the entry's name before that name may be cleared below, so a
                    // slot that has only a file still points to a named scenario.
                    s.name = e.name.substr(0, kScenarioNameChars);
                    game.files[e.file] = s;
                    if (kind < 5) e.name.clear();  // a file but no name
                }
            }
        }
        // A slot that is blank in every field is not passed to the layout.
        if (!e.name.empty() || !e.file.empty() || !e.winner.empty() || e.value != kNoValue)
            layout.slots.push_back({slot, e.file, e.name, e.winner, e.value});
    }
    for (int i = 0; i < 14; ++i) {  // files no slot names, some with names too long for the index
        const std::string file = dice.FileName();
        // These names skip the 15-character check, so some are 16 to 19 characters long and must
        // be refused by Add to Index. A name already in use is skipped, so fewer than 14 files may
        // be added.
        if (used.insert(file).second) game.files[file] = MakeScenario(dice);
    }
    game.block = gamegen::BuildIndexBlock(layout);
    return game;
}

bool WriteScenarioFile(const std::string& path, const std::string& file, const DiskScenario& scenario) {
    if (scenario.kind == DiskScenario::Unreadable) {
        // Shorter than the checksum: no slot can be read from it.
        const std::vector<unsigned char> bytes(file.begin(), file.begin() + static_cast<long>(file.size() % 4));
        return gamegen::WriteBinaryFile(path, bytes);
    }
    gamegen::ScenarioFileLayout contents;
    contents.file = file;
    contents.slot = static_cast<unsigned char>(scenario.slotByte);
    contents.name = scenario.name;
    contents.winner = scenario.winner;
    const bool good = scenario.kind == DiskScenario::Good;
    return gamegen::WriteBinaryFile(path, gamegen::CodeScenarioFile(gamegen::BuildScenarioImage(contents), good));
}

bool WriteGameFiles(const std::string& folder, const Game& game, std::string& error) {
    if (!gamegen::EnsureFolder(folder)) {
        error = "cannot make " + folder;
        return false;
    }
    // The index is written first. The first failure stops the writing, and files already written
    // stay in place.
    if (!gamegen::WriteBinaryFile(folder + "\\sc.idx", SaveIndexBlock(game.block))) {
        error = "cannot write sc.idx";
        return false;
    }
    for (const auto& [file, scenario] : game.files) {
        if (!WriteScenarioFile(folder + "\\" + file, file, scenario)) {
            error = "cannot write " + file;
            return false;
        }
    }
    return true;
}

}  // namespace soak
