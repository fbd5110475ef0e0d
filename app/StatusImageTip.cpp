/*
 * Drives one tooltip tool over the status image in column 0 of a grid's non-fixed rows. Attach
 * creates the tooltip, adds a single tool and hooks the grid's window. HandleMessage then sees
 * each grid message: a mouse move moves and retexts the tool through Follow, mouse messages are
 * relayed so the tooltip can time its showing, and scrolling hides the tip. m_nRow and m_strText
 * hold what the tool covers now.
 */
#include "app/StatusImageTip.h"
#include "grid/GridCtrl.h"

namespace {

constexpr UINT_PTR kToolId = 1;
// Passed as TTM_SETMAXTIPWIDTH, in pixels.
constexpr int kTipWidth = 400;  // longer explanations wrap

TOOLINFOA ToolOf(HWND grid, char* text) {
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = grid;
    tool.uId = kToolId;
    tool.lpszText = text;
    return tool;
}

bool IsMouseMessage(UINT msg) {
    return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL;
}

}  // namespace

CStatusImageTip::~CStatusImageTip() {
    Detach();
}

bool CStatusImageTip::Attach(CGridCtrl& grid, TextOfRow textOfRow) {
    Detach();
    // A grid with no window yet has nothing to hook, so nothing is created.
    if (!grid.m_hWnd) return false;
    m_tip.Reset(CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, grid.m_hWnd, nullptr,
                                GetModuleHandleA(nullptr), nullptr));
    if (!m_tip) return false;
    m_pGrid = &grid;
    m_textOfRow = std::move(textOfRow);
    m_nRow = -1;
    m_strText.clear();
    // The tool starts with an empty text and no rectangle; Follow gives it both once the pointer
    // reaches an image.
    char none[] = "";
    TOOLINFOA tool = ToolOf(grid.m_hWnd, none);
    tool.uFlags = TTF_TRANSPARENT;
    SendMessageA(m_tip.Get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(m_tip.Get(), TTM_SETMAXTIPWIDTH, 0, kTipWidth);
    return Hook(grid.m_hWnd);
}

void CStatusImageTip::Detach() {
    if (IsHooked()) Hook(nullptr);
    m_tip.Reset();
    m_pGrid = nullptr;
}

bool CStatusImageTip::ImageUnder(POINT pt, int& row, RECT& image) const {
    const CCellPos cell = m_pGrid->HitTestCell(pt, true);
    // Fixed rows, other columns and cells with a negative image index have no tip.
    if (cell.row < m_pGrid->GetFixedRowCount() || cell.col != 0 || m_pGrid->GetItemImage(cell.row, 0) < 0)
        return false;
    RECT text;
    if (!m_pGrid->GetCellBounds(cell, image) || !m_pGrid->GetCellTextBounds(cell, text)) return false;
    // The image sits left of the text; the cell's rectangles are inclusive.
    image.right = text.left - 1;
    if (pt.x > image.right) return false;
    row = cell.row;
    return true;
}

void CStatusImageTip::SetTool(const RECT& rect, const std::string& text) {
    SendMessageA(m_tip.Get(), TTM_POP, 0, 0);  // a tip for another image is not moved, it goes
    // m_strText is also what Follow compares against to skip an unchanged tip.
    m_strText = text;
    TOOLINFOA tool = ToolOf(m_pGrid->m_hWnd, m_strText.data());
    // The tool's rectangle is exclusive at its right and bottom.
    tool.rect = RECT{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
    SendMessageA(m_tip.Get(), TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(m_tip.Get(), TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}

void CStatusImageTip::Follow(POINT pt) {
    int row = -1;
    RECT image{};
    if (!ImageUnder(pt, row, image)) {
        // Leaving an image shrinks the tool: {0,0,-1,-1} becomes {0,0,0,0} in SetTool, an empty
        // area no point falls in.
        if (m_nRow != -1) SetTool(RECT{0, 0, -1, -1}, std::string());
        m_nRow = -1;
        return;
    }
    const std::string text = m_textOfRow ? m_textOfRow(row) : std::string();
    // Same row and same text means the tool is already right; calling SetTool again would pop a
    // tip that is showing.
    if (row == m_nRow && text == m_strText) return;
    m_nRow = row;
    SetTool(image, text);
}

LRESULT CStatusImageTip::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (m_tip && m_pGrid) {
        // Follow runs before the relay, so the tooltip judges the move against the tool's new
        // rectangle.
        if (msg == WM_MOUSEMOVE) Follow(PointFromLParam(lp));
        if (IsMouseMessage(msg)) {
            MSG relayed{GetHookedWindow(), msg, wp, lp, static_cast<DWORD>(GetMessageTime()), {}};
            SendMessageA(m_tip.Get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
        }
        if (msg == WM_VSCROLL || msg == WM_HSCROLL) {  // the rows under the tool move
            SendMessageA(m_tip.Get(), TTM_POP, 0, 0);
            // With the row forgotten, the next move sets the tool again even over the same row
            // number.
            m_nRow = -1;
        }
    }
    if (msg == WM_DESTROY) {
        // The default handling runs first while the hook is still in place; only then are the hook
        // and the tooltip dropped.
        const LRESULT result = CallDefault();
        Detach();
        return result;
    }
    return CallDefault();
}
