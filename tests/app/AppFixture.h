#pragma once
// Runs the real application object in the test process: frame, document, view and grid, built
// from the program's own resources, with message boxes captured.
#include "app/MainFrame.h"
#include "app/TolvaApp.h"
#include "framework/DocTemplate.h"
#include "index/TolvaDoc.h"
#include "index/TolvaView.h"
#include "res/resource.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"
#include <gtest/gtest.h>
#include <memory>

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ParkPointer();
        NewApp();
    }
    // A fresh application object, as the program makes it at start.
    void NewApp() {
        m_app = std::make_unique<CTolvaApp>();
        m_app->m_strAppName = "Tolva";
    }
    void TearDown() override {
        m_app.reset();
        testing_support::PumpMessages();
    }

    // Writes the game into a fresh folder and points the setup key at it.
    void MakeGame(const gamegen::GameLayout& game) {
        std::string error;
        ASSERT_TRUE(gamegen::WriteGame(m_dir.Path(), game, error)) << error;
        m_key.reset();  // an earlier game's key first puts back what it found
        m_key = std::make_unique<testing_support::GameKeyOverride>(testing_support::GameKeyOverride::WithPath,
                                                                   m_dir.Path());
    }
    std::string IndexPath() const { return m_dir.Path() + "\\Scenarios\\sc.idx"; }
    std::string ScenarioPath(const std::string& name) const { return m_dir.Path() + "\\Scenarios\\" + name; }

    bool Start() { return m_app->InitInstance(); }
    CTolvaDoc* Doc() const { return static_cast<CTolvaDoc*>(m_app->GetDocTemplate()->GetDocument()); }
    CTolvaView* View() const { return static_cast<CTolvaView*>(Doc()->m_pView); }
    CGridCtrl& Grid() const { return View()->m_grid; }
    HWND Frame() const { return m_app->m_pMainWnd ? m_app->m_pMainWnd->m_hWnd : nullptr; }
    CMainFrame& MainFrame() const { return *static_cast<CMainFrame*>(m_app->m_pMainWnd); }

    // The grid's end-of-edit notification for a cell, as the in-place editor sends it.
    void SendEndEdit(int row, int col) {
        GRIDCELLNOTIFY notify{};
        notify.hdr.hwndFrom = Grid().m_hWnd;
        notify.hdr.idFrom = IDC_GRID;
        notify.hdr.code = static_cast<UINT>(GVN_ENDLABELEDIT);
        notify.row = row;
        notify.col = col;
        SendMessageA(View()->m_hWnd, WM_NOTIFY, IDC_GRID, reinterpret_cast<LPARAM>(&notify));
    }

    testing_support::TempDir m_dir;
    testing_support::MessageBoxCapture m_boxes{IDNO};
    std::unique_ptr<testing_support::GameKeyOverride> m_key;
    std::unique_ptr<CTolvaApp> m_app;
};
