/*
 * Holds the application object and returns RunApplication's result as the exit code.
 */
#include "app/TolvaApp.h"

namespace {
CTolvaApp theApp;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return RunApplication(instance);
}
