#pragma once
// One scenario file read through the core's file system: the slot it claims, its name and its
// winner (the same answers CScenarioFile gives on Windows).
#include "index/FileSystem.h"
#include "index/ScenarioImage.h"
#include "index/ScenarioScan.h"
#include <string>

struct ScenarioFacts {
    bool opened = false;     // the file could be opened
    int slot = kInvalidSlot; // as ScenarioSlotFrom answers; kInvalidSlot when not read as a whole image
    std::string name;        // Windows-1252 bytes, up to the first NUL
    std::string winner;
};

ScenarioFacts ReadScenario(IFileSystem& fs, const std::string& path);

// Reads an open scenario file a piece at a time, each piece checked while still in the cache, and
// closes it. A file that ends early reads as if the rest were zeros, one that grew only to the
// length it had. False when its length cannot be had (nothing is read then).
bool ScanScenarioFile(std::unique_ptr<IReadFile> file, ScenarioFields& fields);
