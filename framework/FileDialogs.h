#pragma once
// The open and save-as dialogs, with the filter and default extension of the document template.
#include <string>

class CSingleDocTemplate;

// Answers false when the user cancels. The dialog starts in initialFolder when one is given.
bool PromptForFileName(const CSingleDocTemplate& tmpl, bool open, const std::string& initialName, std::string& chosen,
                       const std::string& initialFolder = std::string());

// A save dialog for a file of another kind than the document's: filterName such as
// "CSV Files (*.csv)", extension such as ".csv" (added when the name typed has none).
bool PromptForSaveName(const std::string& filterName, const std::string& extension, const std::string& initialName,
                       const std::string& initialFolder, std::string& chosen);

// Asks whether an existing file may be replaced (program's caption, question icon); true when it
// may, or when there is no such file.
bool ConfirmOverwrite(const std::string& path);
