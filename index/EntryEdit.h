#pragma once
// What a typed, pasted or dropped Winner or Value becomes in an entry, decided without windows:
// only what a save keeps is taken, and a refusal says why in the player's words.
#include "index/IndexEntry.h"
#include <cstdint>
#include <string>

// The characters of a winner that a save keeps (the field's last byte ends the text).
constexpr size_t kWinnerChars = kWinnerWidth - 1;
// The whole units a Value may hold: ten times them fits the field and is never NO_VALUE.
constexpr int32_t kLowestValue = -214748364;
constexpr int32_t kHighestValue = 214748364;

// A winner cut to what a save keeps.
std::string WinnerAsKept(const std::string& text);

enum class ValueReading { Taken, NotANumber, OutOfRange };
// Reads whole units from the start of text ("12.5" is 12) into tenths; blank text is 0.
ValueReading ReadValueTenths(const std::string& text, int32_t& tenths);

// The change an edit of the Winner or Value cell makes to an entry. False, with the reason in
// refusal and the entry untouched, when the index could not keep it.
bool ApplyCellEdit(CIndexEntry& entry, bool winner, const std::string& text, std::string& refusal);
