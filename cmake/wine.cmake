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
#                      (WINEPREFIX, WINEDEBUG, WINELOADER).
# A test that runs a Windows program:
#   wine_prefix(64)
#   add_test(NAME t COMMAND ${wine64_loader} some.exe)
#   set_tests_properties(t PROPERTIES FIXTURES_REQUIRED wine64
#                        ENVIRONMENT "${wine64_env}" LABELS wine)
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

  get_property(done GLOBAL PROPERTY wine${bits}_fixture)
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY wine${bits}_fixture ON)
  add_test(NAME wine${bits}_start COMMAND sh ${wine_script} start ${prefix} ${bits})
  add_test(NAME wine${bits}_stop COMMAND sh ${wine_script} stop ${prefix} ${bits})
  set_tests_properties(wine${bits}_start PROPERTIES FIXTURES_SETUP wine${bits}
                       ENVIRONMENT "${env}" LABELS wine TIMEOUT 900)
  set_tests_properties(wine${bits}_stop PROPERTIES FIXTURES_CLEANUP wine${bits}
                       ENVIRONMENT "${env}" LABELS wine TIMEOUT 60)
endfunction()
