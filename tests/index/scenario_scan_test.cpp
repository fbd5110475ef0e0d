// The scan keeps only the slot byte, the name and the winner and never makes the image; every
// answer must still be the whole-image decoder's, on generated files of every kind, on random and
// damaged bytes, and however the bytes are cut into pieces.
#include "index/ScenarioFile.h"
#include "index/ScenarioScan.h"
#include "tests/support/TestFiles.h"
#include "tools/GameGen.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Generated(unsigned char slot, const std::string& name, bool good, size_t texture) {
    gamegen::ScenarioFileLayout scenario{"x.sc4", slot, name, "Some Winner", good};
    scenario.textureBytes = texture;
    scenario.textureSeed = slot + 7u;
    return gamegen::CodeScenarioFile(gamegen::BuildScenarioImage(scenario), good);
}

std::vector<unsigned char> PlainImage() {
    return gamegen::BuildScenarioImage({"x.sc4", 3, "Park", "Winner", true});
}

Bytes WithImageBytes(size_t from, size_t to, unsigned char byte) {
    std::vector<unsigned char> image = PlainImage();
    std::fill(image.begin() + from, image.begin() + to, byte);
    return gamegen::CodeScenarioFile(image, true);
}

// Bytes with no NUL and no two alike in a row code as literal runs, which then start and end
// anywhere around the texts and the slot byte instead of at their edges.
Bytes WithLiteralsAround(size_t lead, size_t winnerLength, size_t nameLength) {
    std::vector<unsigned char> image = PlainImage();
    auto scatter = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) image[i] = static_cast<unsigned char>(1 + (i * 7) % 251);
    };
    scatter(kScenarioWinnerOffset - lead, kScenarioWinnerOffset + winnerLength);
    image[kScenarioWinnerOffset + winnerLength] = 0;
    scatter(kScenarioNameOffset - lead, kScenarioNameOffset + nameLength);
    image[kScenarioNameOffset + nameLength] = 0;
    return gamegen::CodeScenarioFile(image, true);
}

std::vector<Bytes> Files() {
    std::vector<Bytes> files = {{}, {1}, {1, 2, 3}, {0, 0, 0, 0}, {0x7F, 'a', 0, 0, 0}};
    files.push_back(Generated(42, "Plain Park", true, 0));
    const size_t textured = files.size();
    files.push_back(Generated(9, "Textured Park", true, 600000));
    files.push_back(Generated(200, "Bad Sum Park", false, 300000));
    // Texts with no NUL before the image's end: the name over the slot byte, and the winner over
    // the name; the repeats make them long runs of one byte.
    files.push_back(WithImageBytes(kScenarioNameOffset, kScenarioImageSize, 'N'));
    files.push_back(WithImageBytes(kScenarioWinnerOffset, kScenarioImageSize, 'W'));
    // Literal runs of 125 bytes from `lead` bytes before the texts, so that one starts 0, 10, 63
    // and 124 bytes before them; names running over the slot byte, or not.
    for (size_t lead : {1000u, 1010u, 1063u, 1124u})
        files.push_back(WithLiteralsAround(lead, 31 - lead % 9, 20 + lead % 97));
    Bytes cut = files[textured];
    cut.resize(cut.size() / 2);  // runs that stop short of the image
    files.push_back(cut);
    Bytes nearEnd = files[textured];
    nearEnd.resize(nearEnd.size() - 40);  // runs that stop inside the texts
    files.push_back(nearEnd);
    Bytes tooLong(kMaxScenarioFileSize + 1, 0x01);  // longer than any well-formed file: not read
    files.push_back(tooLong);
    std::mt19937 random(20261212);
    for (size_t size : {5u, 18u, 100u, 4096u, 70000u}) {
        Bytes noise(size);
        for (auto& b : noise) b = static_cast<unsigned char>(random());
        files.push_back(noise);
    }
    for (int round = 0; round < 20; ++round) {  // good files with a few bytes changed
        Bytes damaged = files[textured];
        for (int i = 0; i < 3; ++i) damaged[random() % damaged.size()] = static_cast<unsigned char>(random());
        files.push_back(damaged);
    }
    return files;
}

struct Cutting {
    size_t piece;
    size_t buffer;
    bool plainChecksum;
};

// Pieces of one byte, of about a run, of odd sizes, and the whole buffer at once; and the
// checksum as a processor without SSE2 takes it.
const Cutting kCuttings[] = {
    {CScenarioScan::kDefaultBufferSize, CScenarioScan::kDefaultBufferSize, false},
    {1, CScenarioScan::kMinBufferSize, false},
    {129, CScenarioScan::kMinBufferSize, false},
    {130, 700, false},
    {4093, 5000, false},
    {4093, 5000, true},
};

}  // namespace

TEST(ScenarioScan, AnswersAsTheWholeImageDecoder) {
    std::vector<unsigned char> image(kScenarioImageBufferSize);
    testing_support::TempDir dir;
    int index = 0;
    for (const Bytes& file : Files()) {
        SCOPED_TRACE("file " + std::to_string(index) + ", " + std::to_string(file.size()) + " bytes");
        const ScenarioDecode full = DecodeScenarioImage(file.data(), file.size(), image.data());
        const int slot = ScenarioSlotNumber(full, image.data());
        for (const Cutting& cutting : kCuttings) {
            if (cutting.piece == 1 && file.size() > 100000) continue;  // one byte at a time: small files suffice
            SCOPED_TRACE("pieces of " + std::to_string(cutting.piece) + ", buffer " + std::to_string(cutting.buffer) +
                         (cutting.plainChecksum ? ", plain checksum" : ""));
            const ScenarioFields scan =
                ScanScenarioBytes(file.data(), file.size(), cutting.piece, cutting.buffer, cutting.plainChecksum);
            EXPECT_EQ(scan.decode.computedChecksum, full.computedChecksum);
            EXPECT_EQ(scan.decode.storedChecksum, full.storedChecksum);
            EXPECT_EQ(scan.decode.wellFormed, full.wellFormed);
            EXPECT_EQ(scan.SlotNumber(), slot);
            EXPECT_EQ(scan.slotByte, image[kScenarioSlotOffset]);
            EXPECT_EQ(scan.name, ScenarioNameText(image.data()));
            EXPECT_EQ(scan.winner, ScenarioWinnerText(image.data()));
        }

        // The same through the reader of a file on disk.
        const std::string path = dir.File("f" + std::to_string(index++) + ".sc4");
        ASSERT_TRUE(testing_support::WriteFileBytes(path, file));
        CScenarioFile reader(path.c_str());
        EXPECT_EQ(reader.GetSlotNumber(), slot);
        EXPECT_STREQ(reader.GetScenarioName(), ScenarioNameText(image.data()));
        EXPECT_STREQ(reader.GetWinnerName(), ScenarioWinnerText(image.data()));
        EXPECT_EQ(reader.m_nComputedChecksum, full.computedChecksum);
        EXPECT_EQ(reader.m_nStoredChecksum, full.storedChecksum);
        EXPECT_EQ(reader.m_bWellFormed, full.wellFormed);
    }
}
