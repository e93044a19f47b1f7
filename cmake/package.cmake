# The Debian package, made by CPack (scripts/package): lumo_<version>_<arch>.deb,
# installed under /usr, its dependencies found by dpkg-shlibdeps from the
# shared libraries the program actually links.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "lumo runs writers that rewrite rows of a shared table with and without a critical section, and a viewer that lists the rows live, so you see unlocked writers corrupt rows and locked ones never do. A second test hands a semaphore from a window to a waiting thread.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The lumo developers")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LUMO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
