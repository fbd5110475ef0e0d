// The real console tolva-cli.exe, built beside tolva.exe: its standard output and error, byte for
// byte what the core answers in process, and its exit status.
#include "cli/Cli.h"
#include "framework/Handles.h"
#include "index/Win32FileSystem.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"
#include <gtest/gtest.h>
#include <thread>

namespace {

// status keeps 0xFFFFFFFF when a pipe or the process could not be created.
struct CliRun {
    std::string out;
    std::string err;
    DWORD status = 0xFFFFFFFF;
};

std::string CliExePath() {
    // <build>\tests\e2e\e2e_tests.exe -> <build>\app\tolva-cli.exe
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string path = self;
    // Drops the file name, then e2e, then tests, leaving the build folder.
    for (int i = 0; i < 3; ++i) path = path.substr(0, path.find_last_of('\\'));
    return path + "\\app\\tolva-cli.exe";
}

std::string ReadAll(HANDLE pipe) {
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    return text;
}

CliRun RunExe(const std::string& arguments) {
    CliRun run;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    // On an early return the run keeps its default empty output and status.
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0)) return run;
    UniqueFile outReader(outRead), outWriter(outWrite), errReader(errRead), errWriter(errWrite);
    // Only the write ends may be inherited, so the child does not hold the read ends open.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    // Arguments are appended unquoted; callers quote each one.
    std::string commandLine = "\"" + CliExePath() + "\" " + arguments;
    PROCESS_INFORMATION info{};
    // TRUE passes the inheritable pipe ends to the child; CREATE_NO_WINDOW keeps any console
    // window from appearing.
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &info))
        return run;
    UniqueFile process(info.hProcess), thread(info.hThread);
    // The parent's write copies must be closed, or ReadAll never sees the end of either pipe.
    outWriter.Reset();
    errWriter.Reset();
    // Standard error is read on its own thread, so a full pipe cannot stall the child while the
    // other one is being read.
    std::thread errors([&] { run.err = ReadAll(errRead); });
    run.out = ReadAll(outRead);
    errors.join();
    // After up to 30 s a process that is still running reports STILL_ACTIVE as its status.
    WaitForSingleObject(info.hProcess, 30000);
    GetExitCodeProcess(info.hProcess, &run.status);
    return run;
}

}  // namespace

TEST(CliEndToEndTest, TheConsoleProgramAnswersAsTheCoreDoes) {
    testing_support::TempDir dir;
    std::string error;
    gamegen::GameLayout game = gamegen::DemoGame();
    // The comma and the quotes exercise CSV quoting, and the two high bytes exercise the text
    // conversion checked below.
    game.slots[0].name = "Caf\xE9 \x80, \"Q\"";
    ASSERT_TRUE(gamegen::WriteGame(dir.Path(), game, error)) << error;
    const std::string quoted = "\"" + dir.Path() + "\"";

    Win32FileSystem fs;
    const struct {
        std::vector<std::string> args;
        DWORD status;
    } cases[] = {
        {{"check", dir.Path(), "--json"}, 1},
        {{"check", dir.Path()}, 1},
        {{"export", dir.Path(), "--csv"}, 0},
        {{"repair", dir.Path(), "--dry-run"}, 0},
        {{"clear", dir.Path(), "999"}, 2},
        {{"--version"}, 0},
    };
    for (const auto& c : cases) {
        std::string arguments;
        // Each argument is wrapped in quotes: {"clear", path, "999"} becomes "clear" "path" "999".
        for (const std::string& arg : c.args) arguments += (arguments.empty() ? "" : " ") + ("\"" + arg + "\"");
        SCOPED_TRACE(arguments);
        CliOutput expected;
        // The in-process RunCli gives the expected output and status for the executable to match
        // byte for byte.
        EXPECT_EQ(static_cast<DWORD>(RunCli(c.args, fs, expected)), c.status);
        const CliRun run = RunExe(arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, expected.out);
        EXPECT_EQ(run.err, expected.err);
    }
    // Written in binary: the CSV's own CR LF, never CR CR LF; the texts in UTF-8.
    const CliRun csv = RunExe("export " + quoted + " --csv");
    // The output must begin with a byte-order mark, the header row, and slot 0 with its quotes
    // doubled inside a quoted field.
    EXPECT_EQ(csv.out.rfind("\xEF\xBB\xBFSlot,Status,Name,Winner,Value,File\r\n0,OK,\"Caf\xC3\xA9 \xE2\x82\xAC, \"\"Q\"\"\"", 0), 0u)
        << csv.out.substr(0, 120);
    EXPECT_EQ(csv.out.find("\r\r"), std::string::npos);

    // A real repair: the index rewritten, the old one kept beside it.
    const std::vector<unsigned char> before = testing_support::ReadFileBytes(dir.Path() + "\\Scenarios\\sc.idx");
    const CliRun repair = RunExe("repair " + quoted);
    EXPECT_EQ(repair.status, 0u) << repair.err;
    // The backup must hold exactly the bytes from before the repair, and the index itself must
    // differ.
    EXPECT_EQ(testing_support::ReadFileBytes(dir.Path() + "\\Scenarios\\sc.idx.bak"), before);
    EXPECT_NE(testing_support::ReadFileBytes(dir.Path() + "\\Scenarios\\sc.idx"), before);
}
