// How much of filling the index view is the grid's own work: a fill of the 128 slots plus N
// unindexed scenario files, against reading the same files without any grid. Also prints the
// process's peak memory after fills with 50 and with 200 unindexed files, and how much faster the
// files are read than with the whole image expanded, as they were before.
#include "app/TolvaApp.h"
#include "bench/BenchSupport.h"
#include "bench/WholeImageRead.h"
#include "framework/DocTemplate.h"
#include "index/ScenarioFile.h"
#include "index/TolvaDoc.h"
#include "index/TolvaView.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"
#include <psapi.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

gamegen::GameLayout BenchGame(int unindexed, size_t textureBytes) {
    gamegen::GameLayout game;
    for (int slot = 0; slot < 128; ++slot) {
        std::string file = "slot" + std::to_string(slot) + ".sc4";
        std::string name = "Park Number " + std::to_string(slot);
        game.slots.push_back({slot, file, name, "Winner " + std::to_string(slot), 1000 * slot});
        gamegen::ScenarioFileLayout s;
        s.file = file;
        s.slot = static_cast<unsigned char>(slot);
        s.name = name;
        s.winner = "Winner";
        s.textureBytes = textureBytes;
        s.textureSeed = static_cast<uint32_t>(slot + 1);
        game.scenarios.push_back(s);
    }
    for (int i = 0; i < unindexed; ++i) {
        gamegen::ScenarioFileLayout s;
        s.file = "extra" + std::to_string(i) + ".sc4";
        s.slot = static_cast<unsigned char>(i % 256);
        s.name = "Extra Park " + std::to_string(i);
        s.winner = "Someone";
        s.textureBytes = textureBytes;
        s.textureSeed = static_cast<uint32_t>(1000 + i);
        game.scenarios.push_back(s);
    }
    return game;
}

double PeakMegabytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakPagefileUsage / (1024.0 * 1024.0);
}

// Reads every file the fill reads, without a grid: the way the fill reads them, or the way they
// were read before, with the whole image expanded.
double DecodeOnlySeconds(const std::string& scenarios, const gamegen::GameLayout& game, bool wholeImage = false) {
    auto start = Clock::now();
    for (const auto& s : game.scenarios) {
        const std::string path = scenarios + "\\" + s.file;
        volatile int slot = wholeImage ? ReadSlotThroughWholeImage(path) : CScenarioFile(path.c_str()).GetSlotNumber();
        (void)slot;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The mean size of the game's scenario files, in KB.
size_t MeanFileKilobytes(const std::string& scenarios, const gamegen::GameLayout& game) {
    uint64_t total = 0;
    for (const auto& s : game.scenarios) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (GetFileAttributesExA((scenarios + "\\" + s.file).c_str(), GetFileExInfoStandard, &data))
            total += data.nFileSizeLow;
    }
    return game.scenarios.empty() ? 0 : static_cast<size_t>(total / game.scenarios.size() / 1024);
}

void Run(int unindexed, int repeats, size_t textureBytes) {
    testing_support::TempDir dir;
    gamegen::GameLayout game = BenchGame(unindexed, textureBytes);
    std::string error;
    if (!gamegen::WriteGame(dir.Path(), game, error)) {
        std::printf("cannot write the game: %s\n", error.c_str());
        return;
    }
    testing_support::GameKeyOverride key(testing_support::GameKeyOverride::WithPath, dir.Path());
    CTolvaApp app;
    app.m_strAppName = "Tolva";
    app.AddDocTemplate(new CSingleDocTemplate(
        128, [] { return new CTolvaDoc; }, [] { return new CFrameWnd; }, [] { return new CTolvaView; }));
    const std::string index = dir.Path() + "\\Scenarios\\sc.idx";
    if (!app.OpenDocumentFile(index.c_str())) return;
    auto* view = static_cast<CTolvaView*>(app.GetDocTemplate()->GetDocument()->m_pView);

    // Paired rounds, alternating which goes first; the median resists a busy machine.
    const std::string scenarios = dir.Path() + "\\Scenarios";
    std::vector<double> fills, decodes, shares, wholes, speedups, fillsBefore;
    for (int i = 0; i < repeats; ++i) {
        double decode = i % 2 ? DecodeOnlySeconds(scenarios, game) : 0;
        auto start = Clock::now();
        view->OnInitialUpdate();
        double fill = std::chrono::duration<double>(Clock::now() - start).count();
        if (i % 2 == 0) decode = DecodeOnlySeconds(scenarios, game);
        const double whole = DecodeOnlySeconds(scenarios, game, true);
        fills.push_back(fill);
        decodes.push_back(decode);
        shares.push_back(100.0 * (fill - decode) / fill);
        wholes.push_back(whole);
        speedups.push_back(decode / whole);
        fillsBefore.push_back(fill - decode + whole);  // the same grid work, the files read whole
    }
    const size_t kilobytes = MeanFileKilobytes(scenarios, game);
    std::printf("%3d unindexed files of %zu KB: fill %.3f s, decode only %.3f s, grid share %.1f %% "
                "(median of %d; goal < 15 %%), rows %d, peak memory %.1f MB\n",
                unindexed, kilobytes, Median(fills), Median(decodes), Median(shares), repeats,
                view->m_grid.GetRowCount(), PeakMegabytes());
    const std::string files = std::to_string(unindexed) + " unindexed files of " + std::to_string(kilobytes) + " KB";
    const std::string what = "grid share of a fill, " + files;
    ReportGoal(what.c_str(), Median(shares), 15.0, "%");
    std::printf("    the fill's %zu files: read %.3f s, read with the whole image %.3f s; the fill with the whole "
                "image would take %.3f s, %.1f times this one\n",
                game.scenarios.size(), Median(decodes), Median(wholes), Median(fillsBefore),
                Median(fillsBefore) / Median(fills));
    if (unindexed == 200) {
        ReportGoal(("reading a fill's files / the whole image, " + files).c_str(), Median(speedups), 1.0 / 3.0);
        std::vector<double> fillRatios;
        for (size_t i = 0; i < fills.size(); ++i) fillRatios.push_back(fills[i] / fillsBefore[i]);
        ReportGoal(("a fill / the same fill reading the whole image, " + files).c_str(), Median(fillRatios), 1.0 / 3.0);
    }
}

}  // namespace

int main() {
    // Light parks, where opening each file is most of the cost, then parks of the size the read
    // benchmark calls typical.
    Run(50, 9, 200000);
    Run(200, 9, 200000);
    Run(200, 9, 1000000);
    return 0;
}
