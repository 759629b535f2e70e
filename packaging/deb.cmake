# The Debian package of the three programs, their generator links and their
# manual pages, made by CPack's DEB generator from the install rules:
#   cmake --workflow --preset package     (build-package/factorizers_*.deb)
# The preset's build requires GMP and links it shared, so that the system's
# updates of GMP reach the programs (Debian's policy on embedded copies);
# libstdc++ stays static. The dependencies are what the programs link, as
# dpkg-shlibdeps finds them; bubblewrap is recommended, for factorcheck
# --sandbox. stage.cmake completes the staged tree as Debian's policy asks
# (gzipped pages, the changelog and the copyright file) before CPack packs
# it.

# The maintainer field: a course's lab sets its own with
# -DFACTOR_PACKAGE_MAINTAINER="Name <address>".
set(FACTOR_PACKAGE_MAINTAINER "factorizers maintainers <maintainers@factorizers.example.org>"
    CACHE STRING "The Debian package's Maintainer field: Name <address>")

# The changelog's newest entry names the package's version: a release that
# raises the project's version without an entry stops here.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog factor_changelog_head LIMIT_COUNT 1)
if(NOT factor_changelog_head MATCHES "^factorizers \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is not version ${PROJECT_VERSION} "
                      "(add one for it)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME factorizers)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${FACTOR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "reference solvers and checker for a prime factorization assignment")
set(CPACK_PACKAGE_DESCRIPTION
    "The reference solutions and instance generators of a programming
assignment on prime factorization, and a checker that runs students'
solutions against them:
 wordfactor  - signed 64-bit numbers, separated by white space;
 longfactor  - decimal numbers of any length, one per line;
 factorcheck - runs a solution through edge cases, generated and large
               instances, compares its output byte for byte with the
               reference's, and grades a whole class (JUnit XML, JSON,
               a CSV gradebook, a web page, feedback files).
The generators also run as wordfactor-generate and longfactor-generate.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bubblewrap)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/stage.cmake)
# Read by stage.cmake, which CPack runs with its own variables only.
set(CPACK_FACTOR_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
include(CPack)
