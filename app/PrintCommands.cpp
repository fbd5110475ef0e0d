/*
 * Handles Print, Print Preview and Print Setup for the grid of the current document's view, which
 * is looked up afresh on each call through the application's document template. Print asks for a
 * printer through a dialog and prints straight to it. Preview opens a CPrintPreviewWnd on the
 * printer context from m_printer and keeps its window handle. While that window exists, every
 * command is disabled and each handler returns early.
 */
#include "app/PrintCommands.h"
#include "app/PrintPreviewWnd.h"
#include "framework/App.h"
#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/MessageBox.h"
#include "index/TolvaView.h"
#include "res/resource.h"

namespace {

const char kNoPrinter[] =
    "Print Preview needs a printer to lay out the pages for, and none is installed.\n\n"
    "Install a printer, then try again.";
const char kPrintFailed[] = "The index could not be printed: the printer did not take the whole job.";

// The hourglass for the duration of a print or a layout.
class CBusyCursor {
public:
    // The destructor puts the previous cursor back when the scope ends, on an early return as
    // well.
    CBusyCursor() : m_previous(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~CBusyCursor() { SetCursor(m_previous); }
    CBusyCursor(const CBusyCursor&) = delete;
    CBusyCursor& operator=(const CBusyCursor&) = delete;

private:
    HCURSOR m_previous;
};

}  // namespace

bool CPrintCommands::OnCmdMsg(UINT id, CCmdUI* pUI) {
    static const CommandEntry<CPrintCommands> kCommands[] = {
        {ID_FILE_PRINT, &CPrintCommands::OnFilePrint, &CPrintCommands::OnUpdatePrintCommand},
        {ID_FILE_PRINT_PREVIEW, &CPrintCommands::OnFilePrintPreview, &CPrintCommands::OnUpdatePrintCommand},
        {ID_FILE_PRINT_SETUP, &CPrintCommands::OnFilePrintSetup, &CPrintCommands::OnUpdatePrintCommand},
    };
    return DispatchCommand(*this, kCommands, id, pUI);
}

CGridCtrl* CPrintCommands::Grid() {
    CWinApp* app = CWinApp::Current();
    CSingleDocTemplate* tmpl = app ? app->GetDocTemplate() : nullptr;
    CDocument* doc = tmpl ? tmpl->GetDocument() : nullptr;
    auto* view = doc ? dynamic_cast<CTolvaView*>(doc->m_pView) : nullptr;
    // Null when the view is not a CTolvaView or its grid has no window yet, which also disables
    // all three commands.
    return view && view->m_grid.m_hWnd ? &view->m_grid : nullptr;
}

HWND CPrintCommands::MainWindow() {
    CWinApp* app = CWinApp::Current();
    return app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
}

CPrintPreviewWnd* CPrintCommands::Preview() const {
    // The preview destroys itself when it closes and nothing here clears m_hPreview, so the handle
    // is checked with IsWindow before it is mapped back to its object.
    if (!m_hPreview || !IsWindow(m_hPreview)) return nullptr;
    return dynamic_cast<CPrintPreviewWnd*>(CWnd::FromHandlePermanent(m_hPreview));
}

void CPrintCommands::OnUpdatePrintCommand(CCmdUI& ui) {
    ui.Enable(Grid() != nullptr && Preview() == nullptr);
}

void CPrintCommands::OnFilePrint() {
    CGridCtrl* grid = Grid();
    if (!grid || Preview()) return;
    UniqueDC printer = m_printer.PrintDialog(MainWindow());
    if (!printer) return;
    CBusyCursor busy;
    // Only a failed print is reported; a cancelled dialog has already returned with no message.
    if (!grid->PrintTo(printer.Get())) ShowMessageBox(MainWindow(), kPrintFailed, MB_OK | MB_ICONEXCLAMATION);
}

void CPrintCommands::OnFilePrintPreview() {
    CGridCtrl* grid = Grid();
    if (!grid || Preview()) return;
    UniqueDC printer = m_printer.PrinterContext();
    if (!printer) {
        ShowMessageBox(MainWindow(), kNoPrinter, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CBusyCursor busy;
    CPrintPreviewWnd* preview = CPrintPreviewWnd::Open(MainWindow(), *grid, std::move(printer));
    // Null when the preview window could not be created, which leaves the commands enabled.
    m_hPreview = preview ? preview->m_hWnd : nullptr;
}

void CPrintCommands::OnFilePrintSetup() {
    if (Preview()) return;
    m_printer.Setup(MainWindow());
}
