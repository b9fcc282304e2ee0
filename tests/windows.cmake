# The unit tests cross-built for Windows and run under Wine, in a fresh
# prefix of the build's own architecture: `ctest --preset windows-i686` (or
# windows-x86_64). Whole runs are not among them: the POSIX build drives
# corvane.exe under Wine for those (CORVANE_WIN32_EXE, CORVANE_WIN64_EXE).
# GoogleTest is built from its sources with the same compiler and flags.
set(GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows tests")
if(NOT EXISTS ${GTEST_SOURCE}/CMakeLists.txt)
  message(STATUS "No GoogleTest sources in ${GTEST_SOURCE}: no Windows tests")
  return()
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE} googletest EXCLUDE_FROM_ALL)
# Its own code, not ours: our warnings stay off it.
set_target_properties(gtest gtest_main PROPERTIES COMPILE_OPTIONS "" COMPILE_WARNING_AS_ERROR OFF)
target_compile_options(gtest PUBLIC "SHELL:-include ${CMAKE_CURRENT_SOURCE_DIR}/gtest-mingw.h")

# The unit tests that need no POSIX calls; levels.* in integrate_test.cpp
# are whole runs and are left out when run.
add_executable(corvane_tests harness.cpp band_test.cpp factor_test.cpp fmt_test.cpp
               integrate_test.cpp reader_test.cpp weighting_test.cpp
               filter_test.cpp figures_test.cpp welch_test.cpp table_test.cpp weigh_test.cpp spine_test.cpp
               leadin_test.cpp instrument_test.cpp cmdline_test.cpp seat_test.cpp columns_test.cpp
               weighting_id_test.cpp)
target_link_libraries(corvane_tests PRIVATE corvane_core corvane_signal corvane_table corvane_record corvane_spine
                      gtest_main)
target_compile_definitions(corvane_tests PRIVATE TESTS_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
# g++ 12 for i686 sees overlapping copies in std::string appends that have
# none (GCC bug 105329).
target_compile_options(corvane_tests PRIVATE -Wno-restrict)

include(${PROJECT_SOURCE_DIR}/cmake/wine.cmake)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(bits 32)
else()
  set(bits 64)
endif()
wine_prefix(${bits})
if(wine${bits}_runs)
  add_test(NAME unit COMMAND ${wine${bits}_loader} $<TARGET_FILE:corvane_tests> --gtest_filter=-levels.*)
  set_tests_properties(unit PROPERTIES FIXTURES_REQUIRED wine${bits} ENVIRONMENT "${wine${bits}_env}"
                       LABELS wine TIMEOUT 900)
endif()
