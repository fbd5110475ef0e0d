#pragma once
// V: the common-controls library's version as major * 100 + minor (471 for 4.71), read once
// before the application starts. The bars switch behaviour on it.
int GetComCtlVersion();

// Test seam: makes GetComCtlVersion answer v (the bars read it when they are constructed).
void OverrideComCtlVersion(int v);
