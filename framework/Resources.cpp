/*
 * A string-table entry of the program, empty when LoadStringA answers nothing.
 */
#include "framework/Resources.h"

std::string LoadResourceString(UINT id) {
    char buffer[1024];
    int n = LoadStringA(GetModuleHandleA(nullptr), id, buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? n : 0);
}
