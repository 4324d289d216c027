# What `cmake --install` puts under the prefix, and the Debian package that
# `cpack -G DEB` makes of the same tree:
#   bin/quillon, bin/quillon-unpak
#   share/quillon/          the data set (found as ../share/quillon beside bin/)
#   share/man/man6/quillon.6.gz, share/man/man1/quillon-unpak.1.gz
#   share/applications/quillon.desktop, share/icons/hicolor/NxN/apps/quillon.png
#   share/doc/quillon/      README.md, copyright (the licence), changelog.gz
include(GNUInstallDirs)

install(TARGETS quillon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The archive tool goes in under the package's name: "unpak" alone is too
# generic a name for a shared bin/ directory. The build keeps its short name.
install(PROGRAMS $<TARGET_FILE:unpak> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME quillon-unpak)
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quillon-unpak\")
  endif()")

# The files the show reads; the pictures and meshes travel inside quillon.pak.
set(_data ${CMAKE_BINARY_DIR}/data)
install(FILES ${_data}/quillon.pak ${_data}/fiction.dmf ${_data}/font24.dat ${_data}/setup.pcx
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quillon)

# Manual pages and the changelog, compressed as Debian wants them (-n: no
# name or time in the header, so the same page gives the same bytes).
set(_gz)
foreach(f man/quillon.6 man/quillon-unpak.1 dist/changelog)
  get_filename_component(n ${f} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/${n}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dist
    COMMAND sh -c "gzip -9n <\"$0\" >\"$1\"" ${CMAKE_SOURCE_DIR}/${f} ${CMAKE_BINARY_DIR}/dist/${n}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/${f}
    VERBATIM)
  list(APPEND _gz ${CMAKE_BINARY_DIR}/dist/${n}.gz)
endforeach()
add_custom_target(quillon_dist ALL DEPENDS ${_gz})
install(FILES ${CMAKE_BINARY_DIR}/dist/quillon.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/dist/quillon-unpak.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES dist/quillon.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(s ${QUILLON_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${s}/quillon.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${s}x${s}/apps)
endforeach()

install(FILES README.md ${CMAKE_BINARY_DIR}/dist/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# What the package holds is built, and nothing else: `cpack` (and the
# install target) leave the test programs alone, and the package's own
# targets are built before it is made. `cmake --install` installs what is
# built, as always.
add_custom_target(quillon_program DEPENDS quillon unpak quillon_data quillon_music quillon_icons quillon_dist)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_INSTALL_COMMANDS "${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target quillon_program")

# The Debian package. Its run-time dependencies come from the programs'
# linked libraries (dpkg-shlibdeps): SDL2, libopenmpt, libpng and the C and
# C++ libraries. ffmpeg is only needed for --record.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quillon developers")
set(CPACK_PACKAGE_CONTACT "The Quillon developers <quillon@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time audiovisual show in 640 x 480 with 256 colours")
# The long description, as plain paragraphs: CPack indents it and marks
# the empty line under the summary line.
set(CPACK_PACKAGE_DESCRIPTION "Quillon plays thirteen real-time 3-D effect parts and two still pictures,
drawn by an 8-bit palettized software rasteriser (Gouraud, texture,
environment, Phong, bump and wave fillers), to module music played through
libopenmpt. It runs in an SDL2 window, or headless, when it can write a
trace, frame dumps, a contact sheet or a video of itself.

The package also holds quillon-unpak, the show's ARJ archive reader as a
program of its own.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-games.cmake)
include(CPack)
