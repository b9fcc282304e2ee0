# The manual pages and the documents that cmake --install puts beside the
# program, and the packages users install, one command each:
#   Linux:   cmake --build build --target package               corvane_<version>_amd64.deb
#   Windows: cmake --build --preset windows-i686 --target package    corvane-<version>-win32.zip
#            cmake --build --preset windows-x86_64 --target package  corvane-<version>-win64.zip
# Package names and the Debian changelog take the version of project().

# Group and others may read but never write, whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(samples examples/seat-z.psd examples/seat-x.psd examples/seat-y.psd examples/floor-cb.psd
    examples/seat-record.csv)

install(FILES docs/corvane.1 docs/corvane-plot.1 docs/corvane-assess.1 docs/corvane-record.1
        DESTINATION share/man/man1)
# The README, and the guide with the two pictures it shows.
install(FILES README.md docs/guide.md docs/seat-z.png docs/day.png DESTINATION share/doc/corvane)
install(FILES ${samples} DESTINATION share/doc/corvane/examples)
# A Debian package states the licenses in its copyright file instead.
install(FILES LICENSE LICENSE-kissfft DESTINATION share/doc/corvane COMPONENT license)

set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the corvane authors")
set(CPACK_PACKAGE_CONTACT "the corvane authors <corvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "frequency weighting of vibration PSDs per ISO 2631")
set(CPACK_PACKAGE_DESCRIPTION "\
corvane weights the power spectral density (PSD) of a measured or specified
acceleration per ISO 2631 for the assessment of whole-body vibration. It
applies one of the seven frequency weightings Wk, Wd, Wf, Wc, We, Wj or Wb to
a text file of frequency and amplitude pairs, writes the weighted PSD and the
factors applied, and reports the overall RMS acceleration before and after
weighting. corvane-plot draws a finished run into a picture with gnuplot,
with its levels and the one-third-octave bands where the weighted level lies.
corvane-assess assesses a working day from the spectra of up to three axes:
the daily exposure A(8) against the exposure action and limit values of
Directive 2002/44/EC, and the vibration total value for comfort; it prints
the bands of each spectrum, and draws the day.
corvane-record weights a measured acceleration record in time and gives
every figure of ISO 2631-1 per axis: a_w, the peak and crest factor, the
MTVV, the VDV and their ratios, the eVDV and the MSDV, with the record's
PSD for corvane on request.")
set(CPACK_STRIP_FILES ON)
set(CPACK_CORVANE_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package-stage.cmake)
set(stage ${CMAKE_BINARY_DIR}/deb)

if(NOT WIN32)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # corvane itself is linked statically and needs nothing; the plot helper
  # draws with gnuplot, and says so when it is missing.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnuplot-nox | gnuplot")
  # The license lives in the copyright file here, not as a second copy.
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${CMAKE_BINARY_DIR};corvane;Unspecified;/;${CMAKE_BINARY_DIR};corvane;deb;/")

  # copyright in the machine-readable format, its license text from LICENSE.
  file(READ LICENSE license)
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)\n\n(.*)" _ "${license}")
  set(holder "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" text)
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  # KissFFT's class is compiled into the programs: its license too, from
  # LICENSE-kissfft.
  file(READ LICENSE-kissfft license)
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)\\. All rights reserved\\.\n\n(.*)" _ "${license}")
  set(kiss_holder "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" kiss_text)
  string(REPLACE "\n\n" "\n.\n" kiss_text "${kiss_text}")
  string(REPLACE "\n" "\n " kiss_text "${kiss_text}")
  file(WRITE ${stage}/copyright "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: corvane
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: ${holder}
License: Expat

Files: kissfft.hh
Copyright: ${kiss_holder}
License: BSD-3-clause
 ${kiss_text}
Comment: KissFFT's header-only C++ class (Debian's libkissfft-dev), compiled
 into the programs that take acceleration records.

License: Expat
 ${text}
")
  # A package built by the project itself is native: its changelog is
  # changelog.gz. The date stays fixed, so that a package builds alike twice.
  file(WRITE ${stage}/changelog "\
corvane (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}: the program, its plot helper, the assessment
    companion corvane-assess, the record companion corvane-record, the
    manual pages, the sample spectra and the sample record.

 -- ${CPACK_PACKAGE_CONTACT}  Sat, 12 Dec 2026 12:00:00 +0000
")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE LICENSE-kissfft)
  install(FILES ${stage}/copyright ${stage}/changelog
          DESTINATION share/doc/corvane COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES cmake/lintian-overrides DESTINATION share/lintian/overrides
          RENAME corvane COMPONENT deb EXCLUDE_FROM_ALL)
else()
  # corvane-<version>-win32.zip or -win64.zip, all in one folder of that name:
  # the program, the note on starting it, and the texts with CR LF line ends.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};corvane;zip;/")
  install(TARGETS corvane corvane-assess corvane-record RUNTIME DESTINATION . COMPONENT zip EXCLUDE_FROM_ALL)
  install(FILES docs/start-windows.txt DESTINATION . RENAME START.txt
          COMPONENT zip EXCLUDE_FROM_ALL)
  install(FILES README.md DESTINATION . RENAME README.txt COMPONENT zip EXCLUDE_FROM_ALL)
  install(FILES docs/guide.md DESTINATION . RENAME GUIDE.txt COMPONENT zip EXCLUDE_FROM_ALL)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT zip EXCLUDE_FROM_ALL)
  install(FILES LICENSE-kissfft DESTINATION . RENAME LICENSE-kissfft.txt COMPONENT zip EXCLUDE_FROM_ALL)
  install(FILES ${samples} DESTINATION examples COMPONENT zip EXCLUDE_FROM_ALL)
  # Windows has no man: the manual pages of the three programs go along as
  # plain text in the folder manual, set by groff when the zip is made.
  find_program(CORVANE_GROFF groff)
  set(CPACK_CORVANE_GROFF "${CORVANE_GROFF}")
  set(CPACK_CORVANE_MANUAL ${PROJECT_SOURCE_DIR}/docs/corvane.1 ${PROJECT_SOURCE_DIR}/docs/corvane-assess.1
      ${PROJECT_SOURCE_DIR}/docs/corvane-record.1)
endif()

include(CPack)
