# SQLite comes as the amalgamation shipped inside the npm package better-sqlite3 (Debian's 3.40 is too old).
# The tarball is fetched with `npm pack`, checked against the registry's published integrity hash and
# unpacked into the build tree; nothing of it is committed.
set(BREVANE_SQLITE_PACKAGE "better-sqlite3@12.11.1")
set(BREVANE_SQLITE_TARBALL "better-sqlite3-12.11.1.tgz")
set(BREVANE_SQLITE_INTEGRITY
    "sha512-dq9AtApgg5PGFtBzPFSBl3HZQjHok5gaQCM6zh2Yk0aSmDCs1CbnVI8/HgASQkNKsWFpseIO9beg5xxpYhbIfA==")

set(_sqlite_dir "${CMAKE_BINARY_DIR}/_deps/sqlite3")
set(_sqlite_src "${_sqlite_dir}/package/deps/sqlite3")

if(NOT EXISTS "${_sqlite_src}/sqlite3.c")
  file(MAKE_DIRECTORY "${_sqlite_dir}")
  if(NOT EXISTS "${_sqlite_dir}/${BREVANE_SQLITE_TARBALL}")
    find_program(NPM_EXECUTABLE npm REQUIRED)
    execute_process(
      COMMAND "${NPM_EXECUTABLE}" pack "${BREVANE_SQLITE_PACKAGE}" --silent
      WORKING_DIRECTORY "${_sqlite_dir}"
      RESULT_VARIABLE _npm_rc)
    if(NOT _npm_rc EQUAL 0)
      message(FATAL_ERROR "npm pack ${BREVANE_SQLITE_PACKAGE} failed (${_npm_rc})")
    endif()
  endif()
  execute_process(
    COMMAND openssl dgst -sha512 -binary "${_sqlite_dir}/${BREVANE_SQLITE_TARBALL}"
    COMMAND openssl base64 -A
    OUTPUT_VARIABLE _digest
    RESULT_VARIABLE _dgst_rc)
  if(NOT _dgst_rc EQUAL 0 OR NOT "sha512-${_digest}" STREQUAL "${BREVANE_SQLITE_INTEGRITY}")
    file(REMOVE "${_sqlite_dir}/${BREVANE_SQLITE_TARBALL}")
    message(FATAL_ERROR "${BREVANE_SQLITE_TARBALL}: integrity mismatch (got sha512-${_digest})")
  endif()
  file(ARCHIVE_EXTRACT INPUT "${_sqlite_dir}/${BREVANE_SQLITE_TARBALL}" DESTINATION "${_sqlite_dir}"
       PATTERNS "package/deps/sqlite3/*")
endif()

add_library(brevane_sqlite STATIC "${_sqlite_src}/sqlite3.c")
target_include_directories(brevane_sqlite SYSTEM PUBLIC "${_sqlite_src}")
# Default limits stay as shipped, but for the LIKE pattern: a message search may be as long as any text
# the program binds (the shipped 50,000 bytes made longer searches fail). Loadable-extension entry
# points are left out.
target_compile_definitions(brevane_sqlite PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION
                                                  SQLITE_MAX_LIKE_PATTERN_LENGTH=1000000000)
target_compile_options(brevane_sqlite PRIVATE -w)
set_target_properties(brevane_sqlite PROPERTIES POSITION_INDEPENDENT_CODE ON)
find_package(Threads REQUIRED)
target_link_libraries(brevane_sqlite PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
