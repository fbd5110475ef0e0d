// Writes the seed inputs of the fuzz targets (fuzz/corpus): a few generated scenario
// files, index files and run-coding buffers, one folder per target.
#pragma once

#include <string>

namespace gamegen {

// Creates <folder>\scenario, <folder>\index and <folder>\roundtrip and fills them.
bool WriteFuzzSeeds(const std::string& folder, std::string& error);

}  // namespace gamegen
