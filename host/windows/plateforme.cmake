# The Windows pieces of the host (cross-built with mingw-w64 by `make windows`).
# cpp-httplib: the single full header from Debian's source package
# (scripts/setup-windows.sh puts it in QV_HTTPLIB_DIR).
set(QV_HTTPLIB_DIR "" CACHE PATH "folder holding the full httplib.h")
if(NOT EXISTS "${QV_HTTPLIB_DIR}/httplib.h")
  message(FATAL_ERROR "no full httplib.h in '${QV_HTTPLIB_DIR}': scripts/setup-windows.sh fetches it")
endif()
find_program(QV_CONVERT convert REQUIRED)

file(READ "${CMAKE_SOURCE_DIR}/package.json" QV_PAQUET)
string(JSON QV_VERSION GET "${QV_PAQUET}" version)
string(REPLACE "." "," QV_VERSION_VIRGULES "${QV_VERSION},0")
string(REPLACE "," "." QV_VERSION_4 "${QV_VERSION_VIRGULES}")

set(QV_ICONE "${CMAKE_CURRENT_BINARY_DIR}/tovelisk.ico")
set(QV_MANIFESTE "${CMAKE_CURRENT_BINARY_DIR}/tovelisk.manifest")
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/windows/tovelisk.manifest" "${QV_MANIFESTE}" @ONLY)
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/windows/tovelisk.rc.in" "${CMAKE_CURRENT_BINARY_DIR}/tovelisk.rc" @ONLY)
# The page's own icon, at the sizes the shell shows.
add_custom_command(
  OUTPUT "${QV_ICONE}"
  COMMAND "${QV_CONVERT}" "${QV_WWW_DIR}/icone.png" -background none -define icon:auto-resize=256,64,48,32,16 "${QV_ICONE}"
  DEPENDS "${QV_WWW_DIR}/icone.png"
  COMMENT "Application icon from the page's icone.png"
  VERBATIM)
set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/tovelisk.rc" PROPERTIES OBJECT_DEPENDS "${QV_ICONE};${QV_MANIFESTE}")

target_sources(tovelisk PRIVATE
  ecoute_win.cpp prise_win.cpp langue_win.cpp lien_win.cpp systeme_win.cpp fenetre_win.cpp sortant_winhttp.cpp
  "${CMAKE_CURRENT_BINARY_DIR}/tovelisk.rc")
target_include_directories(tovelisk PRIVATE "${QV_HTTPLIB_DIR}")
target_compile_definitions(tovelisk PRIVATE _WIN32_WINNT=0x0A00 WINVER=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX)
# One file that runs alone: the C++ runtime and threads linked in; a window
# program (no console of its own), which still writes to the standard
# streams it is given.
target_link_options(tovelisk PRIVATE -static -mwindows -s)
target_link_libraries(tovelisk PRIVATE ws2_32 winhttp bcrypt shell32 ole32 advapi32)
