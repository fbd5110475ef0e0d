// The reader expands only the tail of the image; every answer must be the full decoder's, on
// generated files of every kind and on random and damaged bytes.
#include "index/ScenarioFile.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"
#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Generated(unsigned char slot, const std::string& name, bool good, size_t texture) {
    gamegen::ScenarioFileSpec scenario{"x.sc4", slot, name, "Some Winner", good};
    scenario.textureBytes = texture;
    scenario.textureSeed = slot + 7u;
    return gamegen::CodeScenarioFile(gamegen::BuildScenarioImage(scenario), good);
}

std::vector<Bytes> Files() {
    std::vector<Bytes> files = {{}, {1}, {1, 2, 3}, {0, 0, 0, 0}};
    files.push_back(Generated(42, "Plain Park", true, 0));
    files.push_back(Generated(9, "Textured Park", true, 600000));
    files.push_back(Generated(200, "Bad Sum Park", false, 300000));
    // A name running on over the slot byte to the image's end: no NUL before the guard.
    std::vector<unsigned char> image = gamegen::BuildScenarioImage({"x.sc4", 0, "", "", true});
    std::fill(image.begin() + kScenarioNameOffset, image.end(), 'N');
    files.push_back(gamegen::CodeScenarioFile(image, true));
    Bytes cut = files[5];
    cut.resize(cut.size() / 2);  // runs that stop short of the image
    files.push_back(cut);
    std::mt19937 random(20261212);
    for (size_t size : {5u, 100u, 4096u, 70000u}) {
        Bytes noise(size);
        for (auto& b : noise) b = static_cast<unsigned char>(random());
        files.push_back(noise);
    }
    for (int round = 0; round < 20; ++round) {  // good files with a few bytes changed
        Bytes damaged = files[5];
        for (int i = 0; i < 3; ++i) damaged[random() % damaged.size()] = static_cast<unsigned char>(random());
        files.push_back(damaged);
    }
    return files;
}

}  // namespace

TEST(ScenarioFields, TheTailReaderAnswersAsTheFullDecoder) {
    std::vector<unsigned char> image(kScenarioImageBufferSize), fields(kScenarioFieldsBufferSize);
    testing_support::TempDir dir;
    int index = 0;
    for (const Bytes& file : Files()) {
        SCOPED_TRACE("file " + std::to_string(index) + ", " + std::to_string(file.size()) + " bytes");
        const ScenarioDecode full = DecodeScenarioImage(file.data(), file.size(), image.data());
        std::memset(fields.data(), 0xA5, fields.size());
        const ScenarioDecode quick = DecodeScenarioFields(file.data(), file.size(), fields.data());
        EXPECT_EQ(quick.computedChecksum, full.computedChecksum);
        EXPECT_EQ(quick.storedChecksum, full.storedChecksum);
        EXPECT_EQ(quick.wellFormed, full.wellFormed);
        EXPECT_EQ(std::memcmp(fields.data(), image.data() + kScenarioFieldsOffset, fields.size()), 0);
        const int slot = ScenarioSlotNumber(full, image.data());
        EXPECT_EQ(ScenarioFieldsSlotNumber(quick, fields.data()), slot);

        // The same through the reader of a file on disk.
        const std::string path = dir.File("f" + std::to_string(index++) + ".sc4");
        ASSERT_TRUE(testing_support::WriteFileBytes(path, file));
        CScenarioFile reader(path.c_str());
        EXPECT_EQ(reader.GetSlotNumber(), slot);
        EXPECT_STREQ(reader.GetScenarioName(), ScenarioNameText(image.data()));
        EXPECT_STREQ(reader.GetWinnerName(), ScenarioWinnerText(image.data()));
        EXPECT_EQ(reader.m_nComputedChecksum, full.computedChecksum);
        EXPECT_EQ(reader.m_bWellFormed, full.wellFormed);
    }
}
