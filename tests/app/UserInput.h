#pragma once
// Real input for the application under test: keys and mouse through SendInput, and a script of
// steps run one per timer tick, so that steps also run inside the modal loops of popup menus and
// dialogs. The application's own pre-translation sees every message, as in its message loop.
#include "framework/App.h"
#include <functional>
#include <vector>

namespace user_input {

void KeyDown(WORD vk);
void KeyUp(WORD vk);
void Press(WORD vk);                  // down and up
void Chord(WORD modifier, WORD vk);   // modifier down, key down and up, modifier up
void MoveMouse(POINT screen);
void Click(POINT screen);
POINT Centre(const RECT& screenRect);

// Runs steps on timer ticks while pumping app's messages; answers whether all ran in time.
bool RunScript(CWinApp& app, HWND timerWindow, const std::vector<std::function<void()>>& steps, int tickMs = 150,
               DWORD timeoutMs = 15000);

// The visible popup menu window, or null.
HWND OpenPopupMenu();

}  // namespace user_input
