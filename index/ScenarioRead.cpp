/*
 * Opens a scenario file through an IFileSystem and feeds it piece by piece into a CScenarioScan,
 * which decodes and checksums as the bytes arrive; ReadScenario turns the scan's fields into
 * facts.
 */
#include "index/ScenarioRead.h"
#include "index/ScenarioScan.h"

ScenarioFacts ReadScenario(IFileSystem& fs, const std::string& path) {
    ScenarioFacts facts;
    std::unique_ptr<IReadFile> file = fs.OpenRead(path);
    if (!file) return facts;
    facts.opened = true;
    ScenarioFields fields;
    if (!ScanScenarioFile(std::move(file), fields)) return facts;
    facts.slot = fields.SlotNumber();
    facts.name = std::move(fields.name);
    facts.winner = std::move(fields.winner);
    return facts;
}

bool ScanScenarioFile(std::unique_ptr<IReadFile> file, ScenarioFields& fields) {
    uint64_t length = 0;
    if (!file || !file->Size(length)) return false;
    CScenarioScan scan(length);
    size_t room = 0;
    while (unsigned char* space = scan.Space(room)) {
        const size_t read = file->Read(space, room);
        // A read of zero ends the loop early; Finish then supplies zeros for the missing bytes.
        if (read == 0) break;
        scan.Took(read);
    }
    file.reset();
    fields = scan.Finish();
    return true;
}
