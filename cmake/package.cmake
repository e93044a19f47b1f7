# The Debian package, made by CPack (scripts/package): lumo_<version>_<arch>.deb,
# installed under /usr, its dependencies found by dpkg-shlibdeps from the
# shared libraries the program actually links.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The long description, wrapped as the package's control file shows it.
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/resources/debian/description)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A placeholder address until the project has one of its own.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "lumo developers <lumo@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Wayland platform is a plugin, which dpkg-shlibdeps cannot see: without
# it lumo cannot open a window in a Wayland session that has no XWayland.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-wayland)

# What Debian asks of a package beyond the installed files (stripped
# binaries, compressed manual, copyright and changelog) is done on the staged
# files by debian_package.cmake; these are the inputs it reads.
set(CPACK_LUMO_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/resources/debian)
set(CPACK_LUMO_RELEASE_DATE ${LUMO_RELEASE_DATE})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_package.cmake)
include(CPack)
