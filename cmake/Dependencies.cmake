# Third-party libraries, each as an imported target.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Network Test)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)

find_library(FBCLIENT_LIB fbclient REQUIRED)
find_path(FBCLIENT_INC firebird/Interface.h REQUIRED)
add_library(fbclient::fbclient UNKNOWN IMPORTED)
set_target_properties(fbclient::fbclient PROPERTIES
  IMPORTED_LOCATION ${FBCLIENT_LIB} INTERFACE_INCLUDE_DIRECTORIES ${FBCLIENT_INC})

find_library(ZINT_LIB zint REQUIRED)
find_path(ZINT_INC zint.h REQUIRED)
add_library(zint::zint UNKNOWN IMPORTED)
set_target_properties(zint::zint PROPERTIES
  IMPORTED_LOCATION ${ZINT_LIB} INTERFACE_INCLUDE_DIRECTORIES ${ZINT_INC})
