#pragma once
// The record of one print job: its page range, the page being printed and the rectangle the
// band routines draw into.
#include <windows.h>

struct CPrintInfo {
    int minPage = 1;
    int maxPage = 0xFFFF;
    int currentPage = 1;
    RECT drawRect{};
};
