#pragma once
// The open and save-as dialogs, with the filter and default extension of the document template.
#include <string>

class CSingleDocTemplate;

// Answers false when the user cancels.
bool PromptForFileName(const CSingleDocTemplate& tmpl, bool open, const std::string& initialName, std::string& chosen);
