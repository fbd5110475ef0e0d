#pragma once
// The soak's game: a random index with every status in it, the scenario files beside it, and the
// texts a player types and pastes, all from one seeded generator so that a run repeats exactly.
#include "tests/soak/SoakModel.h"
#include <map>
#include <random>
#include <string>

namespace soak {

class Dice {
public:
    explicit Dice(uint32_t seed) : m_engine(seed) {}
    int Below(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_engine); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <class T>
    const T& Pick(const std::vector<T>& items) { return items[static_cast<size_t>(Below(static_cast<int>(items.size())))]; }

    // A text of 1 .. maxLength characters a player might give a scenario or a winner.
    std::string Text(int maxLength);
    // A file name ending in .sc4, lower case, sometimes longer than the index can hold.
    std::string FileName();
    // What a player types into a Value cell: good numbers, decimals, words, numbers out of range.
    std::string ValueText();
    // Tenths as the index may hold them, or no value.
    int32_t StoredValue();

private:
    std::mt19937 m_engine;
};

struct Game {
    IndexBlock block{};
    Entries entries;
    std::map<std::string, DiskScenario> files;
};

Game MakeGame(Dice& dice);
// A new scenario file for the folder: claiming a free slot, a taken one or one out of range,
// damaged now and then.
DiskScenario MakeScenario(Dice& dice);
// Writes sc.idx (from the game's block) and the scenario files into folder.
bool WriteGameFiles(const std::string& folder, const Game& game, std::string& error);
bool WriteScenarioFile(const std::string& path, const std::string& file, const DiskScenario& scenario);

}  // namespace soak
