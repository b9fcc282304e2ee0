# Wine for the tests of the Windows builds. wine_prefix(BITS), BITS 32 or 64,
# adds once per build folder the ctest fixture wine<BITS>: wine<BITS>_start
# makes a fresh prefix of that architecture in the build folder, leaves one
# wine server on it and starts a first program there, trying again when
# Wine fails to start (the log in wine<BITS>.log), before the first test
# that requires the fixture; wine<BITS>_stop closes it after the last. It
# sets in the caller's scope
#   wine<BITS>_loader  the program that runs a .exe of that architecture;
#   wine<BITS>_prefix  the prefix;
#   wine<BITS>_env     the ENVIRONMENT a test in the prefix needs
#                      (WINEPREFIX, WINEDEBUG, WINELOADER);
#   wine<BITS>_runs    whether programs of that architecture run here at
#                      all: a kernel may run no 32-bit programs. Where they
#                      do not, the fixture is one test, wine<BITS>_start,
#                      that ctest reports skipped with the reason, and the
#                      caller adds none of its tests.
# A test that runs a Windows program:
#   wine_prefix(64)
#   if(wine64_runs)
#     add_test(NAME t COMMAND ${wine64_loader} some.exe)
#     set_tests_properties(t PROPERTIES FIXTURES_REQUIRED wine64
#                          ENVIRONMENT "${wine64_env}" LABELS wine)
#   endif()
# By hand: tests/wine-prefix.sh start|stop PREFIX BITS.
set(wine_script ${CMAKE_CURRENT_LIST_DIR}/../tests/wine-prefix.sh)

function(wine_prefix bits)
  if(bits EQUAL 32)
    find_program(WINE32_LOADER wine HINTS /usr/lib/wine REQUIRED)
  else()
    find_program(WINE64_LOADER wine64 HINTS /usr/lib/wine REQUIRED)
  endif()
  set(prefix ${CMAKE_BINARY_DIR}/wine${bits})
  set(env WINEPREFIX=${prefix} WINEDEBUG=-all WINELOADER=${WINE${bits}_LOADER})
  set(wine${bits}_loader ${WINE${bits}_LOADER} PARENT_SCOPE)
  set(wine${bits}_prefix ${prefix} PARENT_SCOPE)
  set(wine${bits}_env ${env} PARENT_SCOPE)
  execute_process(COMMAND sh ${wine_script} check ${bits} RESULT_VARIABLE runs
                  ERROR_VARIABLE why OUTPUT_QUIET)
  if(runs EQUAL 77)
    set(wine${bits}_runs OFF PARENT_SCOPE)
  else()
    set(wine${bits}_runs ON PARENT_SCOPE)
  endif()

  get_property(done GLOBAL PROPERTY wine${bits}_fixture)
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY wine${bits}_fixture ON)
  if(runs EQUAL 77)
    string(STRIP "${why}" why)
    message(STATUS "Tests under ${bits}-bit Wine left out: ${why}")
    add_test(NAME wine${bits}_start COMMAND sh ${wine_script} check ${bits})
    set_tests_properties(wine${bits}_start PROPERTIES SKIP_RETURN_CODE 77 LABELS wine)
    return()
  endif()
  add_test(NAME wine${bits}_start COMMAND sh ${wine_script} start ${prefix} ${bits})
  add_test(NAME wine${bits}_stop COMMAND sh ${wine_script} stop ${prefix} ${bits})
  set_tests_properties(wine${bits}_start PROPERTIES FIXTURES_SETUP wine${bits}
                       ENVIRONMENT "${env}" LABELS wine TIMEOUT 900)
  set_tests_properties(wine${bits}_stop PROPERTIES FIXTURES_CLEANUP wine${bits}
                       ENVIRONMENT "${env}" LABELS wine TIMEOUT 60)
endfunction()
