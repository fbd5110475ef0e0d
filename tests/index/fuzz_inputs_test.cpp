// Replays the fuzz targets' kept inputs (the seed corpus and every input that once broke
// an invariant) through the same checks, in the Windows build and natively.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzChecks.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

struct FuzzTarget {
    const char* name;
    std::string (*check)(const unsigned char*, size_t);
};

void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }

const FuzzTarget kTargets[] = {
    {"scenario", CheckScenarioBytes},
    {"index", CheckIndexBytes},
    {"roundtrip", CheckRunRoundTrip},
};

// The source tree, as Wine sees it in the Windows build.
#ifdef _WIN32
fs::path FuzzFolder() { return fs::path("Z:" TOLVA_SOURCE_DIR) / "fuzz"; }
#else
fs::path FuzzFolder() { return fs::path(TOLVA_SOURCE_DIR) / "fuzz"; }
#endif

class FuzzInputs : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzInputs, EveryKeptInputKeepsTheInvariants) {
    const FuzzTarget& target = GetParam();
    size_t seeds = 0;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path folder = FuzzFolder() / kind / target.name;
        if (!fs::is_directory(folder)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
            const std::vector<unsigned char> bytes = testing_support::ReadFileBytes(entry.path().string());
            EXPECT_EQ(target.check(bytes.data(), bytes.size()), "") << entry.path().string();
            if (std::string(kind) == "corpus") ++seeds;
        }
    }
    EXPECT_GT(seeds, 0u) << "no seed inputs under " << (FuzzFolder() / "corpus" / target.name).string();
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });

}  // namespace
