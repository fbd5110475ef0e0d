#pragma once
// The About box, with the legend of the four status images.
#include "framework/Dialog.h"
#include "framework/Handles.h"
#include "res/resource.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // On a screen above 96 DPI the legend shows the marks drawn for that size.
    void ShowLegendForDpi();
    UniqueBitmap m_legend[4];  // owned here; the pictures outlive the window
};
