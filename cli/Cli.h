#pragma once
// tolva-cli: checks, repairs and edits a scenario index from the command line, with the same core
// as the program. Run returns the exit status: 0 done (check: every named slot OK), 1 check found
// a slot missing, claiming another slot or invalid, or an edit refused something, 2 a usage or
// read or write error.
#include "index/FileSystem.h"
#include <string>
#include <vector>

struct CliOutput {
    std::string out;  // standard output
    std::string err;  // standard error
};

int RunCli(const std::vector<std::string>& args, IFileSystem& fs, CliOutput& output);

// The usage text of --help.
std::string CliUsage();
