# The browser build (emcmake): the same layers compiled to WebAssembly.
#
# No pkg-config or find_package here: the header-only libraries are given through a folder of
# their own that holds links to just them (never the host's whole include folder, whose C and
# C++ headers would shadow the browser's), and SQLite is compiled from its amalgamation, which
# scripts/web-deps.sh fetches and checks. The targets carry the names the native build's
# packages give, so the layers link the same way on both.

set(VORLAND_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${VORLAND_WEB_INCLUDE})
foreach(lib nlohmann glm fmt CLI stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: run scripts/deps.sh")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${VORLAND_WEB_INCLUDE}/${lib} SYMBOLIC)
endforeach()

set(VORLAND_SQLITE_DIR "" CACHE PATH "Folder holding the SQLite amalgamation (sqlite3.c, sqlite3.h)")
if(NOT EXISTS ${VORLAND_SQLITE_DIR}/sqlite3.c)
  message(FATAL_ERROR "VORLAND_SQLITE_DIR must name the folder of sqlite3.c (scripts/web-deps.sh fetches it)")
endif()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${VORLAND_WEB_INCLUDE})
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt INTERFACE ${VORLAND_WEB_INCLUDE})
# No thousands separator, as in the C locale the page runs in, without asking a locale: fmt's locale
# support would bring every locale facet into the page.
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1 FMT_STATIC_THOUSANDS_SEPARATOR=0)
add_library(Threads::Threads INTERFACE IMPORTED)

# The page has one thread and one writer. Without the write-ahead log (it needs shared memory,
# which the browser's file system lacks) the store keeps the rollback journal on its own. The store's
# plain SQL needs no JSON functions, declared column types, progress callbacks or shared cache: left
# out, they are some 35 KB of code the page would download.
add_library(vorland_sqlite STATIC ${VORLAND_SQLITE_DIR}/sqlite3.c)
target_include_directories(vorland_sqlite SYSTEM PUBLIC ${VORLAND_SQLITE_DIR})
target_compile_definitions(vorland_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION=1 SQLITE_DEFAULT_MEMSTATUS=0
                           SQLITE_OMIT_DEPRECATED=1 SQLITE_OMIT_WAL=1 SQLITE_DQS=0 SQLITE_DEFAULT_FOREIGN_KEYS=1
                           SQLITE_OMIT_JSON=1 SQLITE_OMIT_DECLTYPE=1 SQLITE_OMIT_PROGRESS_CALLBACK=1 SQLITE_OMIT_SHARED_CACHE=1)
target_compile_options(vorland_sqlite PRIVATE -w -Oz)
add_library(SQLite::SQLite3 ALIAS vorland_sqlite)

# Exceptions carry the engine's errors (bad data, refused operations): keep them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Whole layers are linked (types register themselves from static initialisers); wasm-ld takes
# the same whole-archive switches as the desktop linker.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# Coroutines live under std::experimental in this standard library; the compiler's note that it
# will stop looking there concerns a later compiler, not this build.
add_compile_options(-Wno-deprecated-experimental-coroutine)
