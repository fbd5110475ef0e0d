#pragma once
// Resource identifiers.
#define IDR_MAINFRAME 128
#define IDR_RECENT_FILES 130
#define IDD_ABOUTBOX 100
#define IDD_TOLVA_FORM 101
#define IDC_GRID 1002
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
#define IDB_COOLBAR 131
#define IDB_STATUS_IMAGES 136
#define IDB_LEGEND_OK 137
#define IDB_LEGEND_MISSING 139
#define IDB_LEGEND_DUPLICATE 140
#define IDB_LEGEND_INVALID 141

#define ID_TOOLS_REPAIR_INDEX 0x8005
#define ID_EDIT_UNDO 0xE12B
#define ID_TOOLS_ADD_TO_INDEX 0x8006
#define ID_TOOLS_CLEAR_SLOT 0x8007
#define ID_VIEW_REFRESH 0x8008

// Row context menu and Edit (F2)
#define IDR_ROW_MENU 150
#define ID_EDIT_CELL 0x8020
// Printing: the standard print commands and the print preview window's controls
#define ID_FILE_PRINT_SETUP 0xE106
#define ID_FILE_PRINT 0xE107
#define ID_FILE_PRINT_PREVIEW 0xE109
#define ID_PREVIEW_PRINT 0x8010
#define ID_PREVIEW_NEXT 0x8011
#define ID_PREVIEW_PREV 0x8012
#define ID_PREVIEW_PAGES 0x8013
#define ID_PREVIEW_ZOOM_IN 0x8014
#define ID_PREVIEW_ZOOM_OUT 0x8015
#define ID_PREVIEW_CLOSE 0x8016
#define ID_PREVIEW_PAGE_TEXT 0x8017
// view: the status bar's unsaved-changes indicator
#define ID_INDICATOR_MODIFIED 0x8030
// High DPI: the status images and the About box legend drawn for 150 % and 200 %.
#define IDB_STATUS_IMAGES_150 160
#define IDB_STATUS_IMAGES_200 161
#define IDB_LEGEND_OK_150 162
#define IDB_LEGEND_MISSING_150 163
#define IDB_LEGEND_DUPLICATE_150 164
#define IDB_LEGEND_INVALID_150 165
#define IDB_LEGEND_OK_200 166
#define IDB_LEGEND_MISSING_200 167
#define IDB_LEGEND_DUPLICATE_200 168
#define IDB_LEGEND_INVALID_200 169
// Export: the view's rows as a CSV file
#define ID_FILE_EXPORT 0x8040
