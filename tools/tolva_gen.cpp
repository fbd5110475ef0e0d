// tolva-gen: writes synthetic game folders for trying out and testing the tool.
#include <fstream>
#include <iostream>
#include <string>

#include "tools/FuzzSeeds.h"
#include "tools/GameGen.h"

namespace {

const char kUsage[] =
    "usage:\n"
    "  tolva-gen demo <folder>                 a full index in which every slot status appears\n"
    "  tolva-gen game <folder> <description>   a game from a description file\n"
    "  tolva-gen fuzz-seeds <folder>           the seed inputs of the fuzz targets (fuzz/corpus)\n"
    "\n"
    "Both write <folder>\\Scenarios\\sc.idx and the .sc4 files. Description lines, fields\n"
    "separated by '|' (texts may use \\0, \\xHH and \\\\):\n"
    "  # comment\n"
    "  noindex                                            write no sc.idx\n"
    "  opaque|<32 hex digits>                             the 16 bytes after the winner table\n"
    "  slot|<n>|<file>|<name>|<winner>|<value or ->       value in tenths, - for none\n"
    "  scenario|<file>|<slot byte>|<name>|<winner>|ok|bad[|<texture bytes>]\n";

// Every runtime failure ends with exit code 1; usage errors end with 2.
int Fail(const std::string& message) {
    std::cerr << "tolva-gen: " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // With no arguments the command is empty and falls through to the usage text.
    const std::string command = argc > 1 ? argv[1] : "";
    gamegen::GameLayout game;
    // Seed writing needs no layout, so it is handled and returns before one is built.
    if (command == "fuzz-seeds" && argc == 3) {
        std::string error;
        if (!gamegen::WriteFuzzSeeds(argv[2], error)) return Fail(error);
        std::cout << "wrote the fuzz seeds under " << argv[2] << "\n";
        return 0;
    }
    // The argument count must match exactly; any extra or missing argument prints the usage text.
    if (command == "demo" && argc == 3) {
        game = gamegen::DemoGame();
    } else if (command == "game" && argc == 4) {
        std::ifstream description(argv[3]);
        if (!description) return Fail(std::string("cannot read ") + argv[3]);
        std::string error;
        if (!gamegen::ParseGameDescription(description, game, error)) return Fail(std::string(argv[3]) + ", " + error);
    } else {
        std::cerr << kUsage;
        return 2;
    }
    std::string error;
    // Both layouts go through the same writer, which creates the folder itself.
    if (!gamegen::WriteGame(argv[2], game, error)) return Fail(error);
    // The message always uses a backslash, whatever separator JoinPath used for the real paths.
    std::cout << "wrote " << game.scenarios.size() << " scenario files" << (game.writeIndex ? " and sc.idx" : "")
              << " under " << argv[2] << "\\Scenarios\n";
    return 0;
}
