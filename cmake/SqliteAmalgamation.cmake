# SQLite for the Windows build: SQLite's single-file source (sqlite3.c, sqlite3.h), which
# scripts/setup.sh makes from Debian's source package of the version of the machine's
# libsqlite3-dev, compiled here with the cross compiler as a static library. It gives the target
# SQLite::SQLite3, as find_package(SQLite3) does on Linux, so that the rooms link one name.
#
# The build stops with the reason when the source is missing or is another SQLite than the
# Linux build's (a newer libsqlite3-dev since set-up ran): both builds use the same version.
include_guard(GLOBAL)

set(PELKO_SQLITE_SOURCE_DIR /usr/local/src/pelko-sqlite CACHE PATH
    "SQLite's single-file source (sqlite3.c, sqlite3.h), made by scripts/setup.sh")
set(PELKO_HOST_SQLITE_HEADER /usr/include/sqlite3.h CACHE FILEPATH
    "The Linux build's sqlite3.h (Debian's libsqlite3-dev), whose version the Windows build takes")

foreach(f sqlite3.c sqlite3.h)
  if(NOT EXISTS ${PELKO_SQLITE_SOURCE_DIR}/${f})
    message(FATAL_ERROR "SQLite's single-file source is missing: no ${PELKO_SQLITE_SOURCE_DIR}/${f}. "
                        "scripts/setup.sh makes it from Debian's source package of SQLite "
                        "(or set PELKO_SQLITE_SOURCE_DIR to where it is).")
  endif()
endforeach()

# The version and the source id (date and check-in) of a sqlite3.h.
function(pelko_sqlite_header_version out header)
  file(STRINGS ${header} lines REGEX "^#define SQLITE_(VERSION|SOURCE_ID) ")
  string(REGEX REPLACE "#define SQLITE_[A-Z_]+ +" "" lines "${lines}")
  string(REPLACE "\"" "" lines "${lines}")
  string(REPLACE ";" " / " lines "${lines}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

pelko_sqlite_header_version(PELKO_SQLITE_VERSION ${PELKO_SQLITE_SOURCE_DIR}/sqlite3.h)
if(NOT PELKO_SQLITE_VERSION)
  message(FATAL_ERROR "${PELKO_SQLITE_SOURCE_DIR}/sqlite3.h names no SQLite version: run "
                      "scripts/setup.sh again to make SQLite's single-file source anew.")
endif()
if(NOT EXISTS ${PELKO_HOST_SQLITE_HEADER})
  message(FATAL_ERROR "No ${PELKO_HOST_SQLITE_HEADER}, whose SQLite version the Windows build "
                      "must match: install libsqlite3-dev (scripts/setup.sh does).")
endif()
pelko_sqlite_header_version(host_version ${PELKO_HOST_SQLITE_HEADER})
if(NOT PELKO_SQLITE_VERSION STREQUAL host_version)
  message(FATAL_ERROR "SQLite's single-file source in ${PELKO_SQLITE_SOURCE_DIR} is "
                      "${PELKO_SQLITE_VERSION}, but the Linux build's libsqlite3-dev is "
                      "${host_version}: run scripts/setup.sh again to make it from that version.")
endif()
set(debian_version "")
if(EXISTS ${PELKO_SQLITE_SOURCE_DIR}/VERSION)
  file(STRINGS ${PELKO_SQLITE_SOURCE_DIR}/VERSION debian_version LIMIT_COUNT 1)
endif()
message(STATUS "SQLite ${PELKO_SQLITE_VERSION} (Debian ${debian_version}) from "
               "${PELKO_SQLITE_SOURCE_DIR}")

enable_language(C)
add_library(pelko_sqlite3 STATIC ${PELKO_SQLITE_SOURCE_DIR}/sqlite3.c)
target_include_directories(pelko_sqlite3 SYSTEM PUBLIC ${PELKO_SQLITE_SOURCE_DIR})
# SQLite's own defaults (threads serialized), without loading extensions from DLLs, which this
# program never does. Its source is not ours: no warnings of ours for it.
target_compile_definitions(pelko_sqlite3 PRIVATE SQLITE_OMIT_LOAD_EXTENSION SQLITE_THREADSAFE=1)
target_compile_options(pelko_sqlite3 PRIVATE -w)
set_target_properties(pelko_sqlite3 PROPERTIES C_STANDARD 99)
add_library(SQLite::SQLite3 ALIAS pelko_sqlite3)
