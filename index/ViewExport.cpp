// File > Export: the rows as the view shows them, in the order shown, written as the CSV file
// tolva-cli export writes.
#include "index/TolvaView.h"
#include "framework/Archive.h"
#include "framework/FileDialogs.h"
#include "framework/FileErrors.h"
#include "framework/MessageBox.h"
#include "framework/SafeSave.h"
#include "index/RowExport.h"
#include "index/TolvaDoc.h"

namespace {

const int kColName = 1, kColWinner = 2, kColValue = 3, kColFile = 4;

}  // namespace

// Walks the grid's body rows in their shown order and copies the row each one was made from, with
// name, winner, value and file replaced by the cell texts, so cell edits and the current sort both
// reach the export; grid rows with no row behind them are skipped.
std::vector<IndexRow> CTolvaView::ShownRows() {
    std::vector<IndexRow> rows;
    for (int row = m_grid.GetFixedRowCount(); row < m_grid.GetRowCount(); ++row) {
        const IndexRow* made = RowAt(row);
        if (!made) continue;
        IndexRow shown = *made;
        shown.name = m_grid.GetItemText(row, kColName);
        shown.winner = m_grid.GetItemText(row, kColWinner);
        shown.value = m_grid.GetItemText(row, kColValue);
        shown.file = m_grid.GetItemText(row, kColFile);
        rows.push_back(std::move(shown));
    }
    return rows;
}

void CTolvaView::OnFileExport() {
    // An edit still open is committed first, so that its text is among the cells read below.
    CommitPendingEdit();
    const CTolvaDoc* doc = GetDocument();
    const std::string indexPath = doc ? doc->GetPathName() : std::string();
    // The dialog opens in the index file's own folder; an index with no path falls back to the
    // scenario folder.
    const std::string folder = indexPath.empty() ? m_strScenarioDir : FolderOf(FullPathName(indexPath));
    std::string path;
    if (!PromptForSaveName("CSV Files (*.csv)", ".csv", "sc.csv", folder, path)) return;
    const std::string csv = RowsAsCsv(ShownRows());
    const DWORD error = SaveFileSafely(path, [&csv](CArchive& ar) { ar.Write(csv.data(), csv.size()); });
    // Success shows nothing; any other code raises an exclamation box with no owner window.
    if (error != ERROR_SUCCESS) ShowMessageBox(nullptr, DescribeSaveFailure(path, error).c_str(), MB_OK | MB_ICONEXCLAMATION);
}
