# What `cmake --install` puts under its prefix, and the Debian package made
# of the same files by `cpack -G DEB` in the build directory.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/plot/boxwave-plot DESTINATION ${CMAKE_INSTALL_BINDIR})
# The plot command looks for its package in ../share/boxwave beside bin/.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/plot/boxwave_plot
        DESTINATION ${CMAKE_INSTALL_DATADIR}/boxwave
        PATTERN __pycache__ EXCLUDE)
install(FILES
          ${PROJECT_SOURCE_DIR}/docs/man/boxwave_1d.1
          ${PROJECT_SOURCE_DIR}/docs/man/boxwave_2d.1
          ${PROJECT_SOURCE_DIR}/docs/man/boxwave-plot.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

set(CPACK_PACKAGE_NAME boxwave)
set(CPACK_PACKAGE_VENDOR "The boxwave developers")
set(CPACK_PACKAGE_CONTACT "The boxwave developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "free particle in a box: explicit time steps of the wave equation")
set(CPACK_PACKAGE_DESCRIPTION
  "boxwave_1d and boxwave_2d integrate the time-dependent wave equation of a \
free particle in a box with hard walls, on a segment and on a square, and \
write the result to Result.txt; boxwave-plot draws that file.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The programs are linked statically; only the plot command needs anything.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3, python3-matplotlib")
include(CPack)
