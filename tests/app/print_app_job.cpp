// The program's own File > Print and Print Preview on the default printer (CUPS-PDF under the test
// command), run in this process on a generated game of 128 named slots. It prints, one per line,
// "preview pages N", "preview page i rows R" for every page the preview shows, and after Ctrl+P
// and OK in the print dialog "printed" or "not printed". print_app_test.sh checks the PDF
// against these lines.
#include "app/PrintPreviewWnd.h"
#include "app/TolvaApp.h"
#include "framework/App.h"
#include "res/resource.h"
#include "tests/app/PageLines.h"
#include "tests/app/UserInput.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"
#include <cstdio>
#include <string>

namespace {

std::string Numbered(const char* prefix, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%03d", prefix, n);
    return text;
}

gamegen::GameLayout NamedGame() {
    gamegen::GameLayout game;
    for (int slot = 0; slot < 128; ++slot) {
        const std::string file = Numbered("park", slot) + ".sc4";
        game.slots.push_back({slot, file, Numbered("Park ", slot), Numbered("Winner ", slot), slot * 10});
        game.scenarios.push_back({file, static_cast<unsigned char>(slot), Numbered("Park ", slot), "", true, 0, 1});
    }
    return game;
}

// The print dialog of this process, if one shows.
HWND PrintDialog() {
    HWND dialog = FindWindowA("#32770", nullptr);
    DWORD process = 0;
    if (dialog) GetWindowThreadProcessId(dialog, &process);
    return process == GetCurrentProcessId() ? dialog : nullptr;
}

}  // namespace

int main() {
    testing_support::TempDir dir;
    std::string error;
    if (!gamegen::WriteGame(dir.Path(), NamedGame(), error)) {
        std::printf("cannot write the game: %s\n", error.c_str());
        return 1;
    }
    testing_support::GameKeyOverride key(testing_support::GameKeyOverride::WithPath, dir.Path());
    CTolvaApp app;
    app.m_strAppName = "Tolva";
    if (!app.InitInstance()) return 1;
    HWND frame = app.m_pMainWnd->m_hWnd;
    CPrintPreviewWnd::WritePreviewPages(1);

    bool answered = false;
    const bool ran = user_input::RunScript(app, frame, {
        [&] { PostMessageA(frame, WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0); },
        [&] {
            CPrintPreviewWnd* preview = app.PrintCommands().Preview();
            if (!preview) return;
            std::printf("preview pages %d\n", preview->GetPageCount());
            for (int page = 1; page <= preview->GetPageCount(); ++page)
                std::printf("preview page %d rows %d\n", page,
                            CountBodyRows(preview->RecordPage(page).Get(), preview->GetPaperSize()));
            SendMessageA(preview->m_hWnd, WM_COMMAND, ID_PREVIEW_CLOSE, 0);
        },
        [&] { SetForegroundWindow(frame); },
        [&] { user_input::Chord(VK_CONTROL, 'P'); },
        [&] {
            // Runs inside the print dialog's own loop once it shows.
            if (HWND dialog = PrintDialog()) {
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                answered = true;
            }
        },
        [&] {},
    }, 300, 30000);
    std::printf("%s\n", ran && answered ? "printed" : "not printed");
    std::fflush(stdout);
    DestroyWindow(frame);
    testing_support::PumpMessages();
    return 0;
}
