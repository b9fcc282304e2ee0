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
  # Manual pages, the changelog and the long README compressed as Debian
  # wants them: gzip -9n keeps no name and no time stamp inside.
  file(GLOB texts "${root}/usr/share/man/man1/*.1"
       "${root}/usr/share/doc/corvane/changelog" "${root}/usr/share/doc/corvane/README.md")
  foreach(f ${texts})
    execute_process(COMMAND gzip -9nf "${f}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "gzip -9nf ${f}: ${rc}")
    endif()
  endforeach()
elseif(CPACK_GENERATOR STREQUAL "ZIP")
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
