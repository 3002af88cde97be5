# What `cmake --install` puts where, and the Debian package made of it
# (`cpack -G DEB` in a build directory).
include(GNUInstallDirs)

install(TARGETS orvek RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page and the changelog go compressed, as Debian wants them.
find_program(ORVEK_GZIP gzip)
set(ORVEK_MAN_PAGE ${PROJECT_SOURCE_DIR}/doc/orvek.1)
set(ORVEK_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/changelog)
if(ORVEK_GZIP)
  set(compressed)
  foreach(file ${ORVEK_MAN_PAGE} ${ORVEK_CHANGELOG})
    get_filename_component(name ${file} NAME)
    set(out ${CMAKE_BINARY_DIR}/compressed/${name})
    add_custom_command(OUTPUT ${out}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${file} ${out}
      COMMAND ${ORVEK_GZIP} -9 -n -f ${out}
      DEPENDS ${file} VERBATIM)
    list(APPEND compressed ${out}.gz)
  endforeach()
  add_custom_target(orvek_compressed_docs ALL DEPENDS ${compressed})
  set(ORVEK_MAN_PAGE ${CMAKE_BINARY_DIR}/compressed/orvek.1.gz)
  set(ORVEK_CHANGELOG ${CMAKE_BINARY_DIR}/compressed/changelog.gz)
endif()
install(FILES ${ORVEK_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The installed README speaks of the installed program, not of the source tree.
install(FILES packaging/README.md doc/FORMATS.md packaging/copyright ${ORVEK_CHANGELOG}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The demo: sample passages with their waypoint file and settings that
# replay them, in a directory of their own, so that copying the samples
# never brings the replaying ORVEK.CFG into a working directory by chance.
install(FILES demo/ORVEK.CAP demo/LORAN.CAP demo/GNSS.CAP demo/PASSAGE.LOG demo/WAYPOINT.CFG demo/ORVEK.CFG
  DESTINATION ${CMAKE_INSTALL_DATADIR}/orvek/demo)
install(FILES packaging/demo-README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/orvek/demo
  RENAME README.md)

set(ORVEK_MAINTAINER "The ORVEK developers <orvek@example.org>"
  CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvek)
set(CPACK_PACKAGE_VENDOR "The ORVEK developers")
set(CPACK_PACKAGE_CONTACT ${ORVEK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ORVEK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
