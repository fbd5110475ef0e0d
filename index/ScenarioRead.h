#pragma once
// One scenario file read through the core's file system: the slot it claims, its name and its
// winner (the same answers CScenarioFile gives on Windows).
#include "index/FileSystem.h"
#include "index/ScenarioImage.h"
#include <string>

struct ScenarioFacts {
    bool opened = false;     // the file could be opened
    int slot = kInvalidSlot; // as ScenarioSlotFrom answers; kInvalidSlot when not read as a whole image
    std::string name;        // Windows-1252 bytes, up to the first NUL
    std::string winner;
};

ScenarioFacts ReadScenario(IFileSystem& fs, const std::string& path);
