#pragma once
// V: the common-controls library's version as major * 100 + minor (471 for 4.71), read once
// before the application starts. The bars switch behaviour on it.
int GetComCtlVersion();

// Test seam: makes GetComCtlVersion answer v (the bars read it when they are constructed).
void OverrideComCtlVersion(int v);

// Test seam for a scope: V answers v until the object is destroyed.
class CComCtlVersionOverride {
public:
    explicit CComCtlVersionOverride(int v) : m_old(GetComCtlVersion()) { OverrideComCtlVersion(v); }
    ~CComCtlVersionOverride() { OverrideComCtlVersion(m_old); }
    CComCtlVersionOverride(const CComCtlVersionOverride&) = delete;
    CComCtlVersionOverride& operator=(const CComCtlVersionOverride&) = delete;

private:
    int m_old;
};
