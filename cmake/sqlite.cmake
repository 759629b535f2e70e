# SQLite under factorcheck's cache (--cache): required, from the system
# (Debian and Ubuntu: libsqlite3-dev; Homebrew: sqlite; macOS has its own).
# Its static library is taken where GMP's is (FACTOR_GMP_STATIC, and it
# links), so that factorcheck needs no shared SQLite at run time; the Debian
# package's build links the shared one, which its Depends then names.
# Sets the target factor_sqlite.
find_path(SQLITE_INCLUDE_DIR sqlite3.h)
find_library(SQLITE_STATIC_LIBRARY NAMES libsqlite3.a)
find_library(SQLITE_LIBRARY NAMES sqlite3)
if(NOT SQLITE_INCLUDE_DIR OR NOT (SQLITE_LIBRARY OR SQLITE_STATIC_LIBRARY))
  message(FATAL_ERROR "SQLite (sqlite3.h and libsqlite3) was not found; factorcheck keeps its "
                      "cache in it: install it (Debian and Ubuntu: libsqlite3-dev; Homebrew: "
                      "sqlite)")
endif()
set(factor_sqlite_link ${SQLITE_LIBRARY})
set(factor_sqlite_extra)
if(SQLITE_STATIC_LIBRARY AND (FACTOR_GMP_STATIC OR NOT SQLITE_LIBRARY))
  find_package(Threads REQUIRED)
  set(factor_sqlite_extra Threads::Threads ${CMAKE_DL_LIBS} m)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_INCLUDES ${SQLITE_INCLUDE_DIR})
  set(CMAKE_REQUIRED_LIBRARIES ${SQLITE_STATIC_LIBRARY} ${factor_sqlite_extra})
  check_cxx_source_compiles(
    "#include <sqlite3.h>\nint main() { sqlite3* db; sqlite3_open(\":memory:\", &db); sqlite3_close(db); }"
    FACTOR_SQLITE_STATIC_LINKS)
  unset(CMAKE_REQUIRED_INCLUDES)
  unset(CMAKE_REQUIRED_LIBRARIES)
  if(FACTOR_SQLITE_STATIC_LINKS OR NOT SQLITE_LIBRARY)
    set(factor_sqlite_link ${SQLITE_STATIC_LIBRARY})
  else()
    set(factor_sqlite_extra)
  endif()
endif()
add_library(factor_sqlite INTERFACE IMPORTED)
set_target_properties(factor_sqlite PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${SQLITE_INCLUDE_DIR}
  INTERFACE_LINK_LIBRARIES "${factor_sqlite_link};${factor_sqlite_extra}")
message(STATUS "SQLite: ${factor_sqlite_link}, under factorcheck's cache")
