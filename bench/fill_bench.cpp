// How much of filling the index view is the grid's own work: a fill of the 128 slots plus N
// unindexed scenario files, against reading and decoding the same files without any grid.
// Also prints the process's peak memory after fills with 50 and with 200 unindexed files.
#include "app/TolvaApp.h"
#include "bench/BenchSupport.h"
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

gamegen::GameSpec BenchGame(int unindexed) {
    gamegen::GameSpec game;
    for (int slot = 0; slot < 128; ++slot) {
        std::string file = "slot" + std::to_string(slot) + ".sc4";
        std::string name = "Park Number " + std::to_string(slot);
        game.slots.push_back({slot, file, name, "Winner " + std::to_string(slot), 1000 * slot});
        gamegen::ScenarioFileSpec s;
        s.file = file;
        s.slot = static_cast<unsigned char>(slot);
        s.name = name;
        s.winner = "Winner";
        s.textureBytes = 200000;
        s.textureSeed = static_cast<uint32_t>(slot + 1);
        game.scenarios.push_back(s);
    }
    for (int i = 0; i < unindexed; ++i) {
        gamegen::ScenarioFileSpec s;
        s.file = "extra" + std::to_string(i) + ".sc4";
        s.slot = static_cast<unsigned char>(i % 256);
        s.name = "Extra Park " + std::to_string(i);
        s.winner = "Someone";
        s.textureBytes = 200000;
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

// Reads and decodes every file the fill reads, the way the fill reads them, without a grid.
double DecodeOnlySeconds(const std::string& scenarios, const gamegen::GameSpec& game) {
    auto start = Clock::now();
    for (const auto& s : game.scenarios) {
        CScenarioFile file((scenarios + "\\" + s.file).c_str());
        volatile int slot = file.GetSlotNumber();
        (void)slot;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Run(int unindexed, int repeats) {
    testing_support::TempDir dir;
    gamegen::GameSpec game = BenchGame(unindexed);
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
    std::vector<double> fills, decodes, shares;
    for (int i = 0; i < repeats; ++i) {
        double decode = i % 2 ? DecodeOnlySeconds(dir.Path() + "\\Scenarios", game) : 0;
        auto start = Clock::now();
        view->OnInitialUpdate();
        double fill = std::chrono::duration<double>(Clock::now() - start).count();
        if (i % 2 == 0) decode = DecodeOnlySeconds(dir.Path() + "\\Scenarios", game);
        fills.push_back(fill);
        decodes.push_back(decode);
        shares.push_back(100.0 * (fill - decode) / fill);
    }
    std::printf("%3d unindexed files: fill %.3f s, decode only %.3f s, grid share %.1f %% (median of %d; goal < 15 %%), "
                "rows %d, peak memory %.1f MB\n",
                unindexed, Median(fills), Median(decodes), Median(shares), repeats, view->m_grid.GetRowCount(),
                PeakMegabytes());
    const std::string what = "grid share of a fill, " + std::to_string(unindexed) + " unindexed files";
    ReportGoal(what.c_str(), Median(shares), 15.0, "%");
}

}  // namespace

int main() {
    Run(50, 9);
    Run(200, 9);
    return 0;
}
