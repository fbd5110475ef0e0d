// CScenarioFile on real files written by the generator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/ScenarioFile.h"
#include "tests/support/TestFiles.h"
#include "tools/GameGen.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Builds a scenario file with a fixed name, winner and 5000 texture bytes around the given slot
// byte; rightChecksum goes to the coder, so false gives a file whose stored checksum disagrees
// with the computed one.
Bytes ScenarioBytes(unsigned char slot, bool rightChecksum) {
    gamegen::ScenarioFileLayout scenario;
    scenario.slot = slot;
    scenario.name = "Pine Hollow Gorge";
    scenario.winner = "Dorvan Plisk";
    scenario.textureBytes = 5000;
    return gamegen::CodeScenarioFile(gamegen::BuildScenarioImage(scenario), rightChecksum);
}

// One table row: the slot byte written into the image, whether the coded checksum is right, and
// the number GetSlotNumber must report.
struct SlotCase {
    unsigned char slotByte;
    bool rightChecksum;
    int expected;
};

TEST(ScenarioFile, SlotNumberIsNegatedOnlyByAWrongChecksum) {
    // A wrong checksum turns slot 7 into -7, but 0 stays 0 because zero negated is zero; 128 and
    // 255 show the byte is read unsigned, not as -128 or -1.
    const SlotCase cases[] = {
        {7, true, 7},     {7, false, -7},
        {0, true, 0},     {0, false, 0},  // a bad slot 0 cannot be told from a good one
        {128, true, 128}, {255, true, 255}, {200, false, -200},
    };
    testing_support::TempDir folder;
    for (const SlotCase& c : cases) {
        const std::string path = folder.File("case.sc4");
        testing_support::WriteFileBytes(path, ScenarioBytes(c.slotByte, c.rightChecksum));
        const CScenarioFile file(path.c_str());
        SCOPED_TRACE(testing::Message() << "slot byte " << int(c.slotByte) << (c.rightChecksum ? " right" : " wrong"));
        EXPECT_TRUE(file.m_bOpened);
        EXPECT_EQ(file.GetSlotNumber(), c.expected);
        EXPECT_STREQ(file.GetScenarioName(), "Pine Hollow Gorge");
        EXPECT_STREQ(file.GetWinnerName(), "Dorvan Plisk");
    }
}

TEST(ScenarioFile, ChangingOnlyTheStoredChecksumMakesItMismatch) {
    testing_support::TempDir folder;
    Bytes bytes = ScenarioBytes(42, true);
    // Flipping the low bit of the last byte relies on that byte belonging to the stored checksum,
    // so the texts still read while slot 42 reports -42.
    bytes.back() ^= 0x01;
    const std::string path = folder.File("tampered.sc4");
    testing_support::WriteFileBytes(path, bytes);
    const CScenarioFile file(path.c_str());
    EXPECT_EQ(file.GetSlotNumber(), -42);
    EXPECT_NE(file.m_nComputedChecksum, file.m_nStoredChecksum);
    EXPECT_STREQ(file.GetScenarioName(), "Pine Hollow Gorge");
}

}  // namespace
