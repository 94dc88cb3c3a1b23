# Install rules (GNUInstallDirs) and the Debian package (cpack -G DEB, see scripts/package).
#   bin/zirovuzur, bin/zirovuzur-mkdb
#   share/zirovuzur/          the label templates of models 0 to 4 (found by rtl::locateFile)
#   share/zirovuzur/db/       the ERP fixture schema, the label tables, the demo data and the product
#                             search's optional indexes
#   share/applications, share/metainfo, share/icons/hicolor: the desktop entry, AppStream data, icon
#   share/man/man1            the manual pages of both programs
#   share/doc/zirovuzur/      README, settings, the copyright file and the changelog
include(GNUInstallDirs)

set(ZV_APP_ID br.com.quorian.zirovuzur)
set(ZV_DATA_DIR ${CMAKE_INSTALL_DATADIR}/zirovuzur)

install(TARGETS zirovuzur zirovuzur-mkdb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package) also drops the compiler's notes, as Debian's dh_strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(programa zirovuzur zirovuzur-mkdb)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${programa}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

file(GLOB zv_templates CONFIGURE_DEPENDS ${ZV_SOURCE_DIR}/resources/templates/*.fr3)
install(FILES ${zv_templates} DESTINATION ${ZV_DATA_DIR})
install(FILES ${ZV_SOURCE_DIR}/db/erp_schema.sql ${ZV_SOURCE_DIR}/db/labels_schema.sql
              ${ZV_SOURCE_DIR}/db/demo_data.sql ${ZV_SOURCE_DIR}/db/product_search_indexes.sql
        DESTINATION ${ZV_DATA_DIR}/db)

install(FILES ${ZV_SOURCE_DIR}/resources/desktop/${ZV_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${ZV_SOURCE_DIR}/resources/desktop/${ZV_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${ZV_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${ZV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZV_SOURCE_DIR}/resources/icons/zirovuzur.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${ZV_APP_ID}.svg)
foreach(size ${ZV_ICON_SIZES})
  install(FILES ${ZV_SOURCE_DIR}/resources/icons/zirovuzur-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${ZV_APP_ID}.png)
endforeach()
install(FILES ${ZV_SOURCE_DIR}/README.md ${ZV_SOURCE_DIR}/docs/settings.md
              ${ZV_SOURCE_DIR}/docs/product-search-indexes.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual pages (resources/man, with this version and date) and the Debian changelog, gzipped as Debian
# wants them, and the copyright file (machine-readable format) in the documentation folder.
# The changelog's latest entry is this version.
file(STRINGS ${ZV_SOURCE_DIR}/resources/package/changelog zv_changelog_top LIMIT_COUNT 1)
if(NOT zv_changelog_top MATCHES "^zirovuzur \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "resources/package/changelog: the latest entry is not ${PROJECT_VERSION}: ${zv_changelog_top}")
endif()
find_program(ZV_GZIP gzip REQUIRED)
set(zv_docs_gz)
foreach(pagina zirovuzur zirovuzur-mkdb)
  configure_file(${ZV_SOURCE_DIR}/resources/man/${pagina}.1.in ${CMAKE_BINARY_DIR}/man/${pagina}.1 @ONLY)
  list(APPEND zv_docs_gz ${CMAKE_BINARY_DIR}/man/${pagina}.1.gz)
endforeach()
configure_file(${ZV_SOURCE_DIR}/resources/package/changelog ${CMAKE_BINARY_DIR}/changelog COPYONLY)
list(APPEND zv_docs_gz ${CMAKE_BINARY_DIR}/changelog.gz)
foreach(gz ${zv_docs_gz})
  string(REGEX REPLACE "\\.gz$" "" texto ${gz})
  add_custom_command(OUTPUT ${gz} COMMAND ${ZV_GZIP} -9nkf ${texto} DEPENDS ${texto} VERBATIM)
endforeach()
add_custom_target(package_docs ALL DEPENDS ${zv_docs_gz})
install(FILES ${CMAKE_BINARY_DIR}/man/zirovuzur.1.gz ${CMAKE_BINARY_DIR}/man/zirovuzur-mkdb.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ZV_SOURCE_DIR}/resources/package/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. Its library dependencies come from dpkg-shlibdeps; the others are what the
# program needs at run time without linking it: the Qt platform plugins, the embedded engine and the
# local Firebird server program that the login checks, and the fonts the label layouts are mapped to.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zirovuzur)
set(CPACK_PACKAGE_VENDOR "Quorian Sistemas")
set(CPACK_PACKAGE_CONTACT "Quorian Sistemas <suporte@quorian.com.br>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cadastro e impressão dos rótulos dos produtos alimentícios")
# Lines of at most 80 characters (lintian).
set(CPACK_PACKAGE_DESCRIPTION
    "Mantém os dados que os rótulos dos produtos de uma indústria de alimentos\n\
trazem (onze modelos de rótulo e a tabela nutricional) e imprime esses\n\
rótulos, sobre o banco de dados Firebird do ERP.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, firebird3.0-server-core, firebird3.0-server, fonts-liberation2, fonts-dejavu-core")
# Qt's own dialogs and buttons in Portuguese; without it they speak English. Boletos and the link
# "Requisitos Técnicos" open through xdg-open; without it they do not open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
include(CPack)
