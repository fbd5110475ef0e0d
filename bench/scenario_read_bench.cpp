// Reading a typical scenario file through CScenarioFile, against the least any reader must do:
// read the file into a buffer, in the reader's pieces, and sum its bytes. Goal: within 1.3 times
// that. Also against what reading cost before, the whole image expanded.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/WholeImageRead.h"
#include "index/ScenarioFile.h"
#include "index/ScenarioScan.h"
#include "tools/GameGen.h"

namespace {

constexpr int kRounds = 40;
constexpr int kReadsPerRound = 25;
// Map data of a lighter and a heavier park: about 0.33 and 0.53 MB coded.
constexpr size_t kTextureBytes[] = {1000000, 1600000};

double Seconds() {
    return NowMs() / 1000.0;
}

volatile unsigned g_sink;  // keeps the work from being optimised away

void ReadThroughScenarioFile(const std::string& path) {
    const CScenarioFile file(path.c_str());
    g_sink = g_sink + static_cast<unsigned>(file.GetSlotNumber()) + static_cast<unsigned char>(file.GetScenarioName()[0]);
}

// Kept apart so the sum stays in a register: inline, the compiler kept it in memory.
__attribute__((noinline)) unsigned SumBytes(const unsigned char* bytes, size_t count) {
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i) sum += bytes[i];
    return sum;
}

// The baseline: the file read as the reader reads it, a buffer's worth at a time, and every
// byte summed.
void ReadAndSum(const std::string& path) {
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER length{};
    GetFileSizeEx(handle, &length);
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[CScenarioScan::kDefaultBufferSize]);
    unsigned sum = 0;
    DWORD read = 0;
    while (ReadFile(handle, buffer.get(), CScenarioScan::kDefaultBufferSize, &read, nullptr) && read > 0)
        sum += SumBytes(buffer.get(), read);
    CloseHandle(handle);
    g_sink = g_sink + sum;
}

template <class Work>
double TimeRound(Work work) {
    const double start = Seconds();
    for (int i = 0; i < kReadsPerRound; ++i) work();
    return (Seconds() - start) / kReadsPerRound;
}

// Writes one scenario file, checks the reader against it and prints both timings.
bool CompareOn(const std::string& path, size_t textureBytes) {
    gamegen::ScenarioFileLayout scenario;
    scenario.slot = 42;
    scenario.name = "Pine Hollow Gorge";
    scenario.winner = "Dorvan Plisk";
    scenario.textureBytes = textureBytes;
    scenario.textureSeed = 2024;
    const std::vector<unsigned char> image = gamegen::BuildScenarioImage(scenario);
    const std::vector<unsigned char> coded = gamegen::CodeScenarioFile(image, true);
    if (!gamegen::WriteBinaryFile(path, coded)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    {
        const CScenarioFile check(path.c_str());
        if (check.GetSlotNumber() != 42 || scenario.name != check.GetScenarioName() ||
            scenario.winner != check.GetWinnerName()) {
            std::fprintf(stderr, "the reader does not give back the image\n");
            return false;
        }
    }

    // Rounds alternate the three, and each round's ratios are taken on their own, so that
    // load from other programs hits every side alike.
    std::vector<double> reader, baseline, whole, ratios, againstWhole;
    for (int round = 0; round < kRounds; ++round) {
        reader.push_back(TimeRound([&] { ReadThroughScenarioFile(path); }));
        baseline.push_back(TimeRound([&] { ReadAndSum(path); }));
        whole.push_back(TimeRound([&] { g_sink = g_sink + ReadSlotThroughWholeImage(path); }));
        ratios.push_back(reader.back() / baseline.back());
        againstWhole.push_back(reader.back() / whole.back());
    }

    std::printf("scenario file: %zu bytes coded, image %zu bytes\n", coded.size(), kScenarioImageSize);
    std::printf("  CScenarioFile       : %8.1f us per file (median of %d rounds x %d; best %.1f)\n",
                Median(reader) * 1e6, kRounds, kReadsPerRound, *std::min_element(reader.begin(), reader.end()) * 1e6);
    std::printf("  read + sum          : %8.1f us per file\n", Median(baseline) * 1e6);
    std::printf("  read + whole image  : %8.1f us per file\n", Median(whole) * 1e6);
    const std::string size = std::to_string(coded.size() / 1024) + " KB";
    ReportGoal(("scenario file read, " + size + " / read + sum").c_str(), Median(ratios), 1.30);
    std::printf("  reader / whole image: %8.2f (median of the rounds' ratios)\n", Median(againstWhole));
    return true;
}

}  // namespace

int main() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "tolva-bench-" + std::to_string(GetCurrentProcessId()) + ".sc4";
    bool ok = true;
    for (size_t texture : kTextureBytes) ok = ok && CompareOn(path, texture);
    DeleteFileA(path.c_str());
    return ok ? 0 : 1;
}
