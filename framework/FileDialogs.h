#pragma once
// The open and save-as dialogs, with the filter and default extension of the document template.
#include <string>

class CSingleDocTemplate;

// Answers false when the user cancels. The dialog starts in initialFolder when one is given.
bool PromptForFileName(const CSingleDocTemplate& tmpl, bool open, const std::string& initialName, std::string& chosen,
                       const std::string& initialFolder = std::string());

// Asks whether an existing file may be replaced (program's caption, question icon); true when it
// may, or when there is no such file.
bool ConfirmOverwrite(const std::string& path);
