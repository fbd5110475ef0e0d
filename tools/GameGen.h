// Writes synthetic game folders for tests and trials: <folder>\Scenarios\sc.idx and
// .sc4 files, from a small description, with the same codec the tool reads them with.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "index/ScenarioCodec.h"

namespace gamegen {

// One slot of the index. Texts are copied byte for byte into their fields (cut at the
// field width), so a text with an embedded NUL leaves bytes after its terminator.
struct IndexSlotLayout {
    int slot = 0;
    std::string file;
    std::string name;
    std::string winner;
    int32_t value = NO_VALUE;
};

// One .sc4 file in the Scenarios folder.
struct ScenarioFileLayout {
    std::string file;
    unsigned char slot = 0;       // the slot byte the scenario claims
    std::string name;
    std::string winner;
    bool rightChecksum = true;    // false: the stored checksum is off by one
    size_t textureBytes = 0;      // pseudo-random map data, to make the coding less trivial
    uint32_t textureSeed = 1;
};

struct GameLayout {
    bool writeIndex = true;
    std::vector<IndexSlotLayout> slots;  // slots not listed are empty (zeros, NO_VALUE)
    std::array<unsigned char, kOpaqueWidth> opaque{};
    std::vector<ScenarioFileLayout> scenarios;
};

IndexBlock BuildIndexBlock(const GameLayout& game);

// The full scenario image (kScenarioImageSize bytes) of one scenario file.
// A scenario file with the texts given and no map data; good: its checksum is right.
ScenarioFileLayout Scenario(const std::string& file, unsigned char slot, const std::string& name,
                          const std::string& winner = "", bool good = true);

std::vector<unsigned char> BuildScenarioImage(const ScenarioFileLayout& scenario);

// Fills `count` bytes of the image with terrain-like data: stretches of equal bytes
// mixed with noise, so that it codes as a realistic mix of literal and repeat runs.
void AddTexture(std::vector<unsigned char>& image, size_t count, uint32_t seed);

// Runs of the image followed by its checksum (sign minus, or deliberately wrong).
std::vector<unsigned char> CodeScenarioFile(const std::vector<unsigned char>& image, bool rightChecksum);

bool WriteBinaryFile(const std::string& path, const std::vector<unsigned char>& bytes);

// Creates the folder unless it exists already; false when there is no folder afterwards.
bool EnsureFolder(const std::string& path);

// Creates <folder> and <folder>\Scenarios and writes sc.idx and every scenario file.
// Returns false with a message when something cannot be written.
bool WriteGame(const std::string& folder, const GameLayout& game, std::string& error);

// A full index in which every slot status appears; see the description in GameGen.cpp.
GameLayout DemoGame();

// Reads the line format of `tolva-gen game` (described in tolva_gen.cpp's usage text).
bool ParseGameDescription(std::istream& in, GameLayout& game, std::string& error);

}  // namespace gamegen
