# Run by CPack on the staged files of a package, before it packs them.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(CPACK_GENERATOR STREQUAL "DEB")
  # The compiler's notes go too, as Debian's own tools strip them.
  foreach(program corvane corvane-assess corvane-record)
    execute_process(COMMAND "${CPACK_CORVANE_STRIP}" --remove-section=.comment
                    --remove-section=.note "${root}/usr/bin/${program}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${CPACK_CORVANE_STRIP} usr/bin/${program}: ${rc}")
    endif()
  endforeach()
  # Manual pages, the changelog, the README and the guide compressed as
  # Debian wants them: gzip -9n keeps no name and no time stamp inside.
  file(GLOB texts "${root}/usr/share/man/man1/*.1" "${root}/usr/share/doc/corvane/changelog"
       "${root}/usr/share/doc/corvane/README.md" "${root}/usr/share/doc/corvane/guide.md")
  foreach(f ${texts})
    execute_process(COMMAND gzip -9nf "${f}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "gzip -9nf ${f}: ${rc}")
    endif()
  endforeach()
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  # The manual pages as plain text beside the programs (in the folder that
  # holds START.txt), without hyphenation, so that an option is never cut.
  file(GLOB_RECURSE start "${root}/START.txt")
  if(NOT CPACK_CORVANE_GROFF OR NOT start)
    message(FATAL_ERROR "the manual pages as text need groff (apt-get install groff) and START.txt")
  endif()
  get_filename_component(top "${start}" DIRECTORY)
  file(MAKE_DIRECTORY "${top}/manual")
  foreach(page ${CPACK_CORVANE_MANUAL})
    get_filename_component(name "${page}" NAME_WE)
    execute_process(COMMAND "${CPACK_CORVANE_GROFF}" -man -rHY=0 -Tutf8 -P-cbou "${page}"
                    OUTPUT_FILE "${top}/manual/${name}.txt" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "groff ${page}: ${rc}")
    endif()
  endforeach()
  # Texts as Windows editors show them, with CR LF line ends; the note on
  # starting the program names the folder the zip unpacks to.
  file(GLOB_RECURSE texts "${root}/*.txt" "${root}/*.psd" "${root}/*.csv")
  foreach(f ${texts})
    file(READ "${f}" t)
    string(REPLACE "\r\n" "\n" t "${t}")
    string(REPLACE "@folder@" "${CPACK_PACKAGE_FILE_NAME}" t "${t}")
    string(REPLACE "\n" "\r\n" t "${t}")
    file(WRITE "${f}" "${t}")
  endforeach()
endif()
