#pragma once
// File > Print, Print Preview and Print Setup: the index view's grid printed on the printer the
// user chose (the default one until Print Setup chooses another).
#include "app/PrinterSettings.h"
#include "framework/CmdTarget.h"

class CGridCtrl;
class CPrintPreviewWnd;

class CPrintCommands : public CCmdTarget {
public:
    bool OnCmdMsg(UINT id, CCmdUI* pUI) override;

    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    // The print commands wait while a preview shows (its own Print button prints).
    void OnUpdatePrintCommand(CCmdUI& ui);

    // The preview window while one shows, else nullptr.
    CPrintPreviewWnd* Preview() const;

private:
    static CGridCtrl* Grid();
    static HWND MainWindow();

    CPrinterSettings m_printer;
    HWND m_hPreview = nullptr;
};
