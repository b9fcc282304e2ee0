# Cross build of corvane.exe for 64-bit Windows.
set(mingw_arch x86_64)
set(mingw_flags "")
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
