#pragma once
#include <windows.h>
#include <string>

// A string of the program's string table, or an empty one.
std::string LoadResourceString(UINT id);
