# Cross build of corvane.exe for 32-bit Windows.
set(mingw_arch i686)
# Doubles in SSE2 registers, each operation rounded to double as on the other
# builds; the x87 unit would keep 64-bit intermediates. Every processor that
# runs Windows 8 or later has SSE2.
set(mingw_flags "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
