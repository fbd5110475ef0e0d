/*
 * Backs the test helpers with Win32 calls: an exclusive file handle, a guard that replaces the
 * game's setup key under HKEY_LOCAL_MACHINE and later rebuilds the old key and its Path value, a
 * message-box hook, clipboard access, a queue pump, and real pointer and keyboard input.
 * GameKeyOverride and MessageBoxCapture act in their constructor and destructor, so a test holds
 * one for its whole duration. MessageBoxCapture keeps its records and answer in static members, so
 * every live capture shares one set of records and one hook.
 */
#include "tests/support/TestSupport.h"
#include "framework/MessageBox.h"
#include <ole2.h>
#include <cstring>

namespace testing_support {

namespace {
const char kSetupKey[] = "Software\\Fish Technology Group\\RollerCoaster Tycoon Setup";
}  // namespace

UniqueFile OpenExclusively(const std::string& path) {
    // Share mode 0 makes any other open of the file fail while this handle lives, and
    // OPEN_EXISTING never creates a missing file.
    return UniqueFile(
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

GameKeyOverride::GameKeyOverride(Mode mode, const std::string& path) {
    HKEY raw = nullptr;
    // Remembers whether the key existed and what its Path text was, so the destructor can rebuild
    // both.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSetupKey, 0, KEY_READ, &raw) == ERROR_SUCCESS) {
        UniqueRegKey key(raw);
        m_hadKey = true;
        char buffer[1024] = {};
        // One byte is held back, so a value stored without its terminating zero still ends in a
        // zero from the cleared buffer.
        DWORD size = sizeof buffer - 1;
        if (RegQueryValueExA(key.Get(), "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) ==
            ERROR_SUCCESS) {
            m_hadPath = true;
            m_oldPath = buffer;
        }
    }
    // The key is deleted in every mode, so WithPath and KeyWithoutPath start from a new key that
    // holds none of the earlier values.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSetupKey);
    if (mode == NoKey) return;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSetupKey, 0, nullptr, 0, KEY_WRITE, nullptr, &raw, nullptr) !=
        ERROR_SUCCESS)
        return;
    UniqueRegKey key(raw);
    // The size includes the terminating zero, which REG_SZ data carries.
    if (mode == WithPath)
        RegSetValueExA(key.Get(), "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>(path.size() + 1));
}

GameKeyOverride::~GameKeyOverride() {
    // The test's key is dropped first; when no key existed before, nothing is recreated, and a key
    // that had no Path comes back empty.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSetupKey);
    if (!m_hadKey) return;
    HKEY raw = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSetupKey, 0, nullptr, 0, KEY_WRITE, nullptr, &raw, nullptr) !=
        ERROR_SUCCESS)
        return;
    UniqueRegKey key(raw);
    if (m_hadPath)
        RegSetValueExA(key.Get(), "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(m_oldPath.c_str()),
                       static_cast<DWORD>(m_oldPath.size() + 1));
}

std::vector<std::string> MessageBoxCapture::s_texts;
std::vector<UINT> MessageBoxCapture::s_flags;
int MessageBoxCapture::s_answer = IDOK;

MessageBoxCapture::MessageBoxCapture(int answer) {
    // Each capture starts with empty records; from then on, every box shown through the helper
    // reaches Hook.
    s_texts.clear();
    s_flags.clear();
    s_answer = answer;
    SetMessageBoxHook(&MessageBoxCapture::Hook);
}

MessageBoxCapture::~MessageBoxCapture() {
    SetMessageBoxHook(nullptr);
}

int MessageBoxCapture::Hook(const char* text, UINT flags) {
    // A null text is recorded as an empty string, so Texts and Flags stay index for index.
    s_texts.push_back(text ? text : "");
    s_flags.push_back(flags);
    return s_answer;
}

std::string ClipboardText() {
    // The distinct return texts let a test tell a clipboard it could not open from one that holds
    // no CF_TEXT.
    if (!OpenClipboard(nullptr)) return "<not open>";
    std::string text = "<none>";
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(block))) {
            // Bounding by GlobalSize stops at the block's end when the text carries no terminating
            // zero.
            text.assign(bytes, strnlen(bytes, GlobalSize(block)));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

void PutClipboardText(const std::string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!block) return;
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // Flushing the OLE clipboard first lets the EmptyClipboard and SetClipboardData below take
    // effect.
    OleFlushClipboard();
    if (!OpenClipboard(nullptr)) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    // On success the system owns the block; it is freed here only when the handover fails.
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    CloseClipboard();
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void ParkPointer() {
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
}

void PressKeys(WORD modifier, WORD key) {
    std::vector<INPUT> inputs;
    auto add = [&inputs](WORD vk, bool up) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(in);
    };
    // Order is modifier down, key down, key up, modifier up, all in one SendInput call, so other
    // input cannot land between them.
    if (modifier) add(modifier, false);
    add(key, false);
    add(key, true);
    if (modifier) add(modifier, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace testing_support
