#include "index/ScenarioRead.h"
#include "index/ScenarioScan.h"

ScenarioFacts ReadScenario(IFileSystem& fs, const std::string& path) {
    ScenarioFacts facts;
    std::unique_ptr<IReadFile> file = fs.OpenRead(path);
    if (!file) return facts;
    facts.opened = true;
    uint64_t length = 0;
    if (!file->Size(length)) return facts;
    // A piece at a time, each checked while still in the cache; a file that ends early reads as
    // if the rest were zeros, one that grew only to the length it had.
    CScenarioScan scan(length);
    size_t room = 0;
    while (unsigned char* space = scan.Space(room)) {
        const size_t read = file->Read(space, room);
        if (read == 0) break;
        scan.Took(read);
    }
    file.reset();
    ScenarioFields fields = scan.Finish();
    facts.slot = fields.SlotNumber();
    facts.name = std::move(fields.name);
    facts.winner = std::move(fields.winner);
    return facts;
}
