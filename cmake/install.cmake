# What `cmake --install` puts under its prefix, and the Debian package made
# of the same files by `cpack -G DEB` in the build directory.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/plot/boxwave-plot DESTINATION ${CMAKE_INSTALL_BINDIR})
# The plot command looks for its package in ../share/boxwave beside bin/.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/plot/boxwave_plot
        DESTINATION ${CMAKE_INSTALL_DATADIR}/boxwave
        PATTERN __pycache__ EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

set(CPACK_PACKAGE_NAME boxwave)
set(CPACK_PACKAGE_VENDOR "The boxwave developers")
set(CPACK_PACKAGE_CONTACT "The boxwave developers <boxwave@example.org>")

# boxwave_gzip_file(template output): the template with the project's version
# (and the package contact) filled in, compressed as Debian wants it
# (gzip -9n: best compression, no name or time stamp), at configure time.
function(boxwave_gzip_file template output)
  configure_file(${template} ${output} @ONLY)
  execute_process(COMMAND gzip -9n -c ${output} OUTPUT_FILE ${output}.gz COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The manual pages, their version line taken from project().
foreach(page boxwave_1d boxwave_2d boxwave-plot)
  boxwave_gzip_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The package is native (its version has no Debian revision), so its
# changelog is changelog.gz.
boxwave_gzip_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog)
install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME boxwave)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "free particle in a box: explicit time steps of the wave equation")
set(CPACK_PACKAGE_DESCRIPTION [[
boxwave_1d and boxwave_2d integrate the time-dependent wave equation of a
free particle in a box with hard walls by explicit finite-difference steps:
boxwave_1d on a segment, eleven runs to end times across one period of the
chosen energy level, writing the probability density; boxwave_2d on a
square, one period of an eigenstate, writing the real part of the wave
function.  Each asks for the energy level and writes Result.txt in the
current directory.

boxwave-plot draws a Result.txt of either program as a PNG or SVG picture;
/usr/share/boxwave/boxwave-view.html draws it in any web browser, offline.]])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The architecture of the programs, not of the machine that packs them.
if(BOXWAVE_AARCH64)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
else()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
endif()
# The programs are linked statically; only the plot command needs anything.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3, python3-matplotlib")
include(CPack)
