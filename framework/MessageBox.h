#pragma once
// Every message box of the program goes through here, so that tests can see the text shown.
#include <windows.h>

// A hook that answers in place of the real box; it returns the button the user would press.
using MessageBoxHook = int (*)(const char* text, UINT flags);
void SetMessageBoxHook(MessageBoxHook hook);

int ShowMessageBox(HWND owner, const char* text, UINT flags);
