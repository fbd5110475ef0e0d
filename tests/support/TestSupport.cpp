#include "tests/support/TestSupport.h"
#include "framework/MessageBox.h"
#include <ole2.h>
#include <atomic>
#include <cstring>

namespace testing_support {

namespace {
const char kSetupKey[] = "Software\\Fish Technology Group\\RollerCoaster Tycoon Setup";
std::atomic<unsigned> g_counter{0};
}  // namespace

TempDir::TempDir() {
    char base[MAX_PATH];
    GetTempPathA(sizeof base, base);
    for (;;) {
        m_path = std::string(base) + "tolva-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(GetTickCount()) + "-" + std::to_string(g_counter++);
        if (CreateDirectoryA(m_path.c_str(), nullptr)) break;
    }
}

TempDir::~TempDir() {
    RemoveTree(m_path);
}

void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA found;
    UniqueFind listing(FindFirstFileA((path + "\\*").c_str(), &found));
    if (listing) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            std::string full = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(listing.Get(), &found));
    }
    RemoveDirectoryA(path.c_str());
}

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                0, nullptr));
    if (!file) return {};
    DWORD size = GetFileSize(file.Get(), nullptr);
    std::vector<unsigned char> bytes(size);
    DWORD got = 0;
    if (size && !ReadFile(file.Get(), bytes.data(), size, &got, nullptr)) return {};
    bytes.resize(got);
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD put = 0;
    return file && (bytes.empty() || (WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put,
                                                nullptr) && put == bytes.size()));
}

UniqueFile OpenExclusively(const std::string& path) {
    return UniqueFile(
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

GameKeyOverride::GameKeyOverride(Mode mode, const std::string& path) {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSetupKey, 0, KEY_READ, &raw) == ERROR_SUCCESS) {
        UniqueRegKey key(raw);
        m_hadKey = true;
        char buffer[1024] = {};
        DWORD size = sizeof buffer - 1;
        if (RegQueryValueExA(key.Get(), "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) ==
            ERROR_SUCCESS) {
            m_hadPath = true;
            m_oldPath = buffer;
        }
    }
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSetupKey);
    if (mode == NoKey) return;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSetupKey, 0, nullptr, 0, KEY_WRITE, nullptr, &raw, nullptr) !=
        ERROR_SUCCESS)
        return;
    UniqueRegKey key(raw);
    if (mode == WithPath)
        RegSetValueExA(key.Get(), "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>(path.size() + 1));
}

GameKeyOverride::~GameKeyOverride() {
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
int MessageBoxCapture::s_answer = IDOK;

MessageBoxCapture::MessageBoxCapture(int answer) {
    s_texts.clear();
    s_answer = answer;
    SetMessageBoxHook(&MessageBoxCapture::Hook);
}

MessageBoxCapture::~MessageBoxCapture() {
    SetMessageBoxHook(nullptr);
}

int MessageBoxCapture::Hook(const char* text, UINT) {
    s_texts.push_back(text ? text : "");
    return s_answer;
}

std::string ClipboardText() {
    if (!OpenClipboard(nullptr)) return "<not open>";
    std::string text = "<none>";
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(block))) {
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
    OleFlushClipboard();
    if (!OpenClipboard(nullptr)) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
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
    if (modifier) add(modifier, false);
    add(key, false);
    add(key, true);
    if (modifier) add(modifier, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace testing_support
