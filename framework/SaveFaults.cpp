/*
 * A single global pointer holds the innermost plan; each plan stacks itself over the previous one
 * and its destructor restores that one, so plans nest by scope.
 */
#include "framework/SaveFaults.h"

namespace {

CSaveFaultPlan* g_pPlan = nullptr;

}  // namespace

CSaveFaultPlan::CSaveFaultPlan(Action action, int at, DWORD error)
    : m_action(action), m_at(at), m_error(error), m_pPrevious(g_pPlan) {
    g_pPlan = this;
}

CSaveFaultPlan::~CSaveFaultPlan() {
    g_pPlan = m_pPrevious;
}

bool SaveStepAllowed(const char* operation) {
    CSaveFaultPlan* plan = g_pPlan;
    if (!plan) return true;
    plan->m_operations.push_back(operation);
    // Every asked operation is recorded; only the at-th acts.
    if (static_cast<int>(plan->m_operations.size()) != plan->m_at) return true;
    if (plan->m_action == CSaveFaultPlan::Kill) throw CSaveKilled{};
    if (plan->m_action == CSaveFaultPlan::Count) return true;
    SetLastError(plan->m_error);
    return false;
}
