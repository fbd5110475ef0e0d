#pragma once
// Small pieces the grid benchmarks share: a millisecond clock, the message pump, the median and
// a host window.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <vector>

inline double NowMs() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

// One line per goal, "goal: what | measured | goal | met", which scripts/bench.sh gathers into
// its table; smaller is better for every measure.
inline void ReportGoal(const char* what, double measured, double goal, const char* unit = "x") {
    std::printf("goal: %s | %.2f%s | <= %.2f%s | %s\n", what, measured, unit, goal, unit,
                measured <= goal ? "met" : "MISSED");
    std::fflush(stdout);
}

inline void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline HWND CreateBenchHost(int width, int height) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TolvaGridBenchHost";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    RegisterClassA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "grid bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                           height, nullptr, nullptr, wc.hInstance, nullptr);
}
