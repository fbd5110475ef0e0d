#include "index/IndexHistory.h"

void CIndexHistory::Clear() {
    m_steps.clear();
    m_savedDepth = 0;
}

void CIndexHistory::Record(CIndexStep step, bool joinLast) {
    // An undone step that the save had written is gone for good once another change follows.
    if (m_savedDepth > static_cast<long>(m_steps.size())) m_savedDepth = -1;
    if (joinLast && !m_steps.empty() && !AtSavedState()) {
        CIndexStep& last = m_steps.back();
        last.insert(last.end(), step.begin(), step.end());
        return;
    }
    m_steps.push_back(std::move(step));
}

CIndexStep CIndexHistory::TakeLast() {
    if (m_steps.empty()) return {};
    CIndexStep last = std::move(m_steps.back());
    m_steps.pop_back();
    return last;
}
