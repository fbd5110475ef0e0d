#pragma once
// One table of what each status means in words: the tip over a status image, the export, the
// command-line program and the screen-reader names all read it, so they never disagree.
#include "index/ScenarioStatus.h"
#include <string>

struct StatusText {
    const char* token;   // a stable lower-case word for scripts: ok, missing, duplicate, invalid, empty
    const char* word;    // the status as a player reads it in a table: "OK", "File not found", ...
    const char* advice;  // what it means and what to do about it
};

// The words for a row's status. indexed: the row is a slot row; otherwise it lists a scenario
// file that no slot names. A status outside the known codes reads as invalid.
const StatusText& DescribeStatus(int status, bool indexed);

// "<word>: <advice>", the whole explanation in one line.
std::string StatusTip(int status, bool indexed);

// Sort rank by severity, most severe first: invalid, missing, claims another slot, not in the
// index, OK, empty.
int StatusSeverity(int status, bool indexed);
