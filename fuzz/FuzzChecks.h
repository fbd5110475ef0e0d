// The invariants the fuzz targets check, shared with the ordinary tests that replay the
// kept inputs. Each answers an empty text when every invariant holds, else what broke.
#pragma once

#include <cstddef>
#include <string>

// Scenario file bytes: the slot, the texts, and the one-pass decode-and-checksum
// against decoding and checksumming apart (and against plain reference versions).
std::string CheckScenarioBytes(const unsigned char* data, size_t n);

// Index file bytes: what loading does to the block, the 128 entries, and saving the
// loaded block (as is, and rebuilt from its entries) then loading it again.
std::string CheckIndexBytes(const unsigned char* data, size_t n);

// Encoding then decoding a buffer made from the bytes (any length, a whole index block
// or a whole scenario image) gives the buffer back, within EncodeRunsMaxLength.
std::string CheckRunRoundTrip(const unsigned char* data, size_t n);
