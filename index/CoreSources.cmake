# The portable index core, built into the Windows program and natively (tolva-cli, native tests):
# no platform type in any of these. Each build adds its own file system (Win32 or POSIX).
set(TOLVA_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Cp1252.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileSystem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IndexFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IndexOperations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IndexRows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RowExport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RowOrder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScenarioCodec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScenarioFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScenarioImage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScenarioRead.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScenarioScan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StatusTexts.cpp
)
