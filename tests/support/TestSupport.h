#pragma once
// Shared pieces for tests that run the program's parts for real: temporary folders, the game's
// registry key, captured message boxes and the message pump.
#include "framework/Handles.h"
#include "tests/support/TestFiles.h"
#include <string>
#include <vector>

namespace testing_support {

// Holds an existing file open with no sharing at all, so that nobody else can open it.
UniqueFile OpenExclusively(const std::string& path);

// Sets (or removes) the game's setup key for the test's duration and restores what was there.
class GameKeyOverride {
public:
    enum Mode { WithPath, KeyWithoutPath, NoKey };
    GameKeyOverride(Mode mode, const std::string& path = std::string());
    ~GameKeyOverride();
    GameKeyOverride(const GameKeyOverride&) = delete;
    GameKeyOverride& operator=(const GameKeyOverride&) = delete;

private:
    bool m_hadKey = false;
    bool m_hadPath = false;
    std::string m_oldPath;
};

// Records every message box shown through the program's helper and answers with a fixed button.
class MessageBoxCapture {
public:
    explicit MessageBoxCapture(int answer = IDOK);
    ~MessageBoxCapture();
    MessageBoxCapture(const MessageBoxCapture&) = delete;
    MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

    void SetAnswer(int answer) { s_answer = answer; }
    const std::vector<std::string>& Texts() const { return s_texts; }
    // The buttons and icon asked for, one per box, in the order of Texts().
    const std::vector<UINT>& Flags() const { return s_flags; }

private:
    static int Hook(const char* text, UINT flags);
    static std::vector<std::string> s_texts;
    static std::vector<UINT> s_flags;
    static int s_answer;
};

// The clipboard's CF_TEXT, read no further than its block ("<none>" when there is none).
std::string ClipboardText();
// Puts text on the clipboard as CF_TEXT with its terminating zero.
void PutClipboardText(const std::string& text);

// Dispatches the messages waiting in this thread's queue.
void PumpMessages();

// Moves the real pointer to the screen's bottom-right corner, off the windows tests make: one
// left where a new window appears (on a divider, a toolbar button) adds real moves and prompts.
void ParkPointer();

// Presses a key chord with real input in the foreground window (modifier may be 0).
void PressKeys(WORD modifier, WORD key);

}  // namespace testing_support
