# GMP under longfactor's arithmetic of very long numbers (and factorcheck's,
# which embeds the reference): FACTOR_GMP is AUTO (use it where it is found),
# ON (a configure error where it is missing) or OFF (never link it). The
# portable build (FACTOR_PORTABLE) goes without it. wordfactor never links
# it. Sets FACTOR_USE_GMP and, when it is true, the target factor_gmp.
#
# The static library is taken where it links into the programs, so that they
# need no shared GMP at run time and start as fast as without it;
# FACTOR_GMP_STATIC=OFF takes the shared one (the Debian package, whose GMP
# then comes with the system's updates).
set(FACTOR_GMP AUTO CACHE STRING
    "GMP for very long numbers in longfactor and factorcheck: AUTO (where found), ON or OFF")
set_property(CACHE FACTOR_GMP PROPERTY STRINGS AUTO ON OFF)
option(FACTOR_GMP_STATIC "Link GMP's static library where it links (OFF: the shared one)" ON)

set(FACTOR_USE_GMP OFF)
string(TOUPPER "${FACTOR_GMP}" factor_gmp_mode)
if(NOT factor_gmp_mode STREQUAL "AUTO")
  if(FACTOR_GMP)
    set(factor_gmp_mode ON)
  else()
    set(factor_gmp_mode OFF)
  endif()
endif()
if(FACTOR_PORTABLE AND factor_gmp_mode STREQUAL "ON")
  message(FATAL_ERROR "FACTOR_PORTABLE builds without GMP: drop -DFACTOR_GMP=ON, or FACTOR_PORTABLE")
endif()

if(NOT FACTOR_PORTABLE AND NOT factor_gmp_mode STREQUAL "OFF")
  find_path(GMP_INCLUDE_DIR gmp.h)
  find_library(GMP_STATIC_LIBRARY NAMES libgmp.a)
  find_library(GMP_LIBRARY NAMES gmp)
  if(GMP_INCLUDE_DIR AND (GMP_STATIC_LIBRARY OR GMP_LIBRARY))
    set(factor_gmp_link ${GMP_LIBRARY})
    if(GMP_STATIC_LIBRARY AND (FACTOR_GMP_STATIC OR NOT GMP_LIBRARY))
      include(CheckCXXSourceCompiles)
      set(CMAKE_REQUIRED_INCLUDES ${GMP_INCLUDE_DIR})
      set(CMAKE_REQUIRED_LIBRARIES ${GMP_STATIC_LIBRARY})
      check_cxx_source_compiles(
        "#include <gmp.h>\nint main() { mpz_t x; mpz_init_set_ui(x, 3); mpz_clear(x); }"
        FACTOR_GMP_STATIC_LINKS)
      unset(CMAKE_REQUIRED_INCLUDES)
      unset(CMAKE_REQUIRED_LIBRARIES)
      if(FACTOR_GMP_STATIC_LINKS OR NOT GMP_LIBRARY)
        set(factor_gmp_link ${GMP_STATIC_LIBRARY})
      endif()
    endif()
    if(factor_gmp_link)
      add_library(factor_gmp INTERFACE IMPORTED)
      set_target_properties(factor_gmp PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${GMP_INCLUDE_DIR}
        INTERFACE_LINK_LIBRARIES ${factor_gmp_link})
      set(FACTOR_USE_GMP ON)
      message(STATUS "GMP: ${factor_gmp_link}, under longfactor's very long numbers")
    endif()
  endif()
  if(NOT FACTOR_USE_GMP AND factor_gmp_mode STREQUAL "ON")
    message(FATAL_ERROR "FACTOR_GMP=ON, but GMP (gmp.h and libgmp) was not found: install it "
                        "(Debian and Ubuntu: libgmp-dev; Homebrew: gmp), or configure with "
                        "-DFACTOR_GMP=OFF or AUTO")
  endif()
endif()
if(NOT FACTOR_USE_GMP)
  message(STATUS "GMP: not used; longfactor's arithmetic is the standard library's alone")
endif()
