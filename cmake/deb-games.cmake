# Run by CPack on the staged tree before it makes the Debian package: a
# games package keeps its programs in /usr/games, Debian's place for them.
# The show still finds its data set as ../share/quillon beside it, that is
# /usr/share/quillon.
foreach(d ${CPACK_TEMPORARY_INSTALL_DIRECTORY} ${CPACK_TEMPORARY_DIRECTORY})
  if(IS_DIRECTORY ${d}/usr/bin)
    file(RENAME ${d}/usr/bin ${d}/usr/games)
  endif()
endforeach()
