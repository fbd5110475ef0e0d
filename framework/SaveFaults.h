#pragma once
// A test seam in the save path. Every file operation of a save that can fail (in SafeSave and
// in the archive below it) first asks SaveStepAllowed. Without a plan it always may run. A
// test installs a CSaveFaultPlan, which counts the operations and, at the N-th, either makes it
// fail with a chosen error or stops the save dead there (throws CSaveKilled) as if the process
// had been killed: nothing after that point runs, nothing is cleaned up.
#include <windows.h>
#include <string>
#include <vector>

struct CSaveKilled {};

class CSaveFaultPlan {
public:
    enum Action { Count, Fail, Kill };

    // Installs the plan for its lifetime; `at` counts operations from 1.
    explicit CSaveFaultPlan(Action action = Count, int at = 0, DWORD error = ERROR_WRITE_FAULT);
    ~CSaveFaultPlan();
    CSaveFaultPlan(const CSaveFaultPlan&) = delete;
    CSaveFaultPlan& operator=(const CSaveFaultPlan&) = delete;

    // The operations asked for so far, by name ("create", "write", ...).
    const std::vector<std::string>& Operations() const { return m_operations; }

private:
    friend bool SaveStepAllowed(const char* operation);

    Action m_action;
    int m_at;
    DWORD m_error;
    std::vector<std::string> m_operations;
    CSaveFaultPlan* m_pPrevious;
};

// Asked before each fallible file operation of a save. false: the operation must not run and
// fails with the error GetLastError() now answers.
bool SaveStepAllowed(const char* operation);
