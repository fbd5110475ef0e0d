#pragma once
// The main window's size, position and maximised state, kept in the registry profile between
// runs ("Settings", "WindowPlacement": flags, show state, left, top, right, bottom).
#include <windows.h>

class CWinApp;

void SaveWindowPlacement(CWinApp& app, HWND frame);
// Puts the frame where it was last time and shows it; false (nothing done) when nothing usable
// is stored or the stored place is on no monitor any more.
bool RestoreWindowPlacement(const CWinApp& app, HWND frame);
