#pragma once
// The user-facing wording of file failures while opening and saving documents.
#include <windows.h>
#include <string>

std::string DescribeOpenFailure(const std::string& path, DWORD error);
std::string DescribeSaveFailure(const std::string& path, DWORD error);
