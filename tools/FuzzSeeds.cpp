/*
 * Builds seed inputs for three fuzz targets with the gamegen builders and writes one subfolder per
 * target. The scenario seeds are coded scenario images, including one with a wrong checksum and
 * one cut in half. The index seeds are saved index blocks plus a partly coded block and a bare
 * three-byte file. The round-trip seeds are raw buffers, each prefixed with a selector byte.
 * WriteFuzzSeeds creates the parent folder and writes the three sets in turn, stopping at the
 * first failure.
 */
#include "tools/FuzzSeeds.h"

#include <algorithm>
#include <vector>

#include "tools/GameGen.h"

namespace gamegen {

namespace {

using Bytes = std::vector<unsigned char>;

// A coded file of the given bytes: runs and checksum (sign as the file kind wants).
Bytes CodedFile(const unsigned char* data, size_t size, ChecksumSign sign) {
    // The buffer is sized for the worst coding plus the checksum and is then cut to the coded
    // length. The checksum covers only the coded bytes and is stored little-endian right after
    // them.
    Bytes out(EncodeRunsBound(size) + kChecksumSize);
    const size_t coded = EncodeRuns(data, size, out.data());
    WriteLE32(out.data() + coded, ComputeChecksum(out.data(), coded, sign));
    out.resize(coded + kChecksumSize);
    return out;
}

Bytes Prefixed(unsigned char selector, const Bytes& body) {
    // Filling with the selector and copying the body from index 1 onward leaves the selector only
    // in byte 0; for example, selector 0x01 and a 3-byte body give 4 bytes.
    Bytes out(body.size() + 1, selector);
    std::copy(body.begin(), body.end(), out.begin() + 1);
    return out;
}

struct Seed {
    const char* name;
    Bytes bytes;
};

std::vector<Seed> ScenarioSeeds() {
    const GameLayout demo = DemoGame();
    ScenarioFileLayout plain;
    plain.file = "plain.sc4";
    plain.slot = 7;
    plain.name = "Plain Park";
    plain.winner = "Ada";
    // A copy of the demo's second scenario, coded below with a wrong checksum.
    ScenarioFileLayout bad = demo.scenarios[1];
    bad.rightChecksum = false;
    // Kept in a variable because the cut-short seed is taken from its first half.
    const Bytes textured = CodeScenarioFile(BuildScenarioImage(demo.scenarios[0]), true);
    return {
        {"textured.sc4", textured},
        {"bad-checksum.sc4", CodeScenarioFile(BuildScenarioImage(bad), false)},
        {"plain.sc4", CodeScenarioFile(BuildScenarioImage(plain), true)},
        {"cut-short.sc4", Bytes(textured.begin(), textured.begin() + static_cast<long>(textured.size() / 2))},
    };
}

std::vector<Seed> IndexSeeds() {
    const IndexBlock demo = BuildIndexBlock(DemoGame());
    const IndexBlock empty = BuildIndexBlock(GameLayout{});
    // short.idx codes only the block's first 600 bytes, with a correct plus-sign checksum.
    // three-bytes.idx is shorter than the 32-bit checksum alone.
    return {
        {"demo.idx", SaveIndexBlock(demo)},
        {"empty-slots.idx", SaveIndexBlock(empty)},
        {"short.idx", CodedFile(demo.data(), 600, ChecksumSign::Plus)},
        {"three-bytes.idx", Bytes{1, 2, 3}},
    };
}

// The first byte picks the size (see CheckRunRoundTrip): 0x00 as given, 0x01 an index
// block, 0xFD a scenario image; 0x02 repeats the bytes instead of padding with zeros.
std::vector<Seed> RoundTripSeeds() {
    const IndexBlock demo = BuildIndexBlock(DemoGame());
    Bytes texture(4096, 0);
    // AddTexture stops at kScenarioWinnerOffset, so any part of the 4096 bytes beyond it stays
    // zero.
    AddTexture(texture, texture.size(), 3);
    return {
        {"bytes", Prefixed(0x00, Bytes(demo.begin() + 2040, demo.begin() + 2400))},
        {"block", Prefixed(0x01, Bytes(demo.begin(), demo.end()))},
        {"block-repeated", Prefixed(0x03, Bytes(texture.begin(), texture.begin() + 700))},
        {"image-repeated", Prefixed(0xFF, texture)},
    };
}

// Returns at the first seed that cannot be written, with error naming its path; seeds written
// before it stay on disk.
bool WriteSeeds(const std::string& folder, const std::vector<Seed>& seeds, std::string& error) {
    if (!EnsureFolder(folder)) {
        error = "cannot create folder " + folder;
        return false;
    }
    for (const Seed& seed : seeds) {
        const std::string path = folder + "\\" + seed.name;
        if (!WriteBinaryFile(path, seed.bytes)) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace

bool WriteFuzzSeeds(const std::string& folder, std::string& error) {
    if (!EnsureFolder(folder)) {
        error = "cannot create folder " + folder;
        return false;
    }
    // The && chain skips the later sets once one fails, so error keeps the first failure.
    return WriteSeeds(folder + "\\scenario", ScenarioSeeds(), error) &&
           WriteSeeds(folder + "\\index", IndexSeeds(), error) &&
           WriteSeeds(folder + "\\roundtrip", RoundTripSeeds(), error);
}

}  // namespace gamegen
