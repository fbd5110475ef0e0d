// tolva-cli's entry point: the arguments in, the texts to the standard streams, the exit status out.
#include "cli/Cli.h"
#include <cstdio>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    // The texts are UTF-8, byte for byte as natively (a CSV must keep its CR LF as written).
    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    std::unique_ptr<IFileSystem> fs = MakePlatformFileSystem();
    CliOutput output;
    const int status = RunCli(args, *fs, output);
    std::fwrite(output.out.data(), 1, output.out.size(), stdout);
    std::fwrite(output.err.data(), 1, output.err.size(), stderr);
    return std::fflush(stdout) == 0 ? status : 2;
}
