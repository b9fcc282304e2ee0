# Cross build of corvane.exe with MinGW-w64 for the processor in mingw_arch
# (i686 or x86_64) with the compiler flags in mingw_flags, both set by the
# toolchain file that includes this one.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${mingw_arch})
set(CMAKE_C_COMPILER ${mingw_arch}-w64-mingw32-gcc)   # GoogleTest, for the tests
set(CMAKE_CXX_COMPILER ${mingw_arch}-w64-mingw32-g++)
set(CMAKE_RC_COMPILER ${mingw_arch}-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_arch}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The C runtime's own printf and scanf, so numbers read as on the platform
# ("9.7724e-001"). The C++ headers turn the MinGW replacements back on, so
# <stdio.h> is read first, while the switch is still off.
set(CMAKE_CXX_FLAGS_INIT "${mingw_flags} -D__USE_MINGW_ANSI_STDIO=0 -include stdio.h")
set(CMAKE_C_FLAGS_INIT "${mingw_flags}")
# One self-contained .exe with no runtime DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
