/*
 * libFuzzer entry point: runs the run-length round-trip check on each input and aborts on a broken
 * invariant.
 */
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    return RunFuzzCheck(CheckRunRoundTrip, data, size);
}
