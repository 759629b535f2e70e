# Run by CPack on the staged tree before it packs it (CPACK_PRE_BUILD_SCRIPTS):
# the manual pages gzipped, each page of a generator link made a link to its
# program's page, and the copyright file and the changelog (gzipped) put in
# the package's documentation folder, as Debian's policy asks. gzip -9n:
# the best compression, and no name or time stamp, so that the same sources
# give the same package.
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${usr}/bin")
  message(FATAL_ERROR "stage.cmake: no staged tree at ${usr}")
endif()
# Without dpkg-shlibdeps CPack would make a package that depends on nothing.
find_program(FACTOR_SHLIBDEPS dpkg-shlibdeps)
if(NOT FACTOR_SHLIBDEPS)
  message(FATAL_ERROR "stage.cmake: dpkg-shlibdeps, which finds the package's dependencies, is "
                      "missing (Debian and Ubuntu: dpkg-dev)")
endif()

# gzip_file(FILE): FILE replaced by FILE.gz.
function(gzip_file file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "stage.cmake: gzip failed on ${file}")
  endif()
endfunction()

# A page that only sources another (".so man1/wordfactor.1") becomes a link
# to that page's gzipped file; every other page is gzipped.
file(GLOB pages "${usr}/share/man/man1/*.1")
foreach(page IN LISTS pages)
  file(READ "${page}" text)
  if(text MATCHES "^\\.so man1/([a-z_-]+\\.1)\n$")
    file(REMOVE "${page}")
    file(CREATE_LINK "${CMAKE_MATCH_1}.gz" "${page}.gz" SYMBOLIC)
  else()
    gzip_file("${page}")
  endif()
endforeach()

set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")
file(COPY "${CPACK_FACTOR_PACKAGING_DIR}/copyright" "${CPACK_FACTOR_PACKAGING_DIR}/changelog"
     DESTINATION "${doc}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
gzip_file("${doc}/changelog")
