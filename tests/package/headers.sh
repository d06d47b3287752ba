#!/usr/bin/env bash
# Installs this build's Vorland package into a folder of the build tree and compiles every installed
# header on its own, in a project of its own that links only the package's exported targets: a header
# that needs something the package does not give a user (a private header, an include folder of the
# build) fails here. The package must export no target but Vorland::engine, ::framework and ::render.
#   tests/package/headers.sh BUILD_DIR
set -euo pipefail
bin=$(realpath "$1")
prefix=$bin/package-prefix-headers
out=$bin/package-headers
rm -rf "$prefix" "$out"
cmake --install "$bin" --prefix "$prefix" >/dev/null

exported=$(grep -ho 'add_library(Vorland::[A-Za-z_]*' "$prefix"/lib/cmake/Vorland/VorlandTargets*.cmake | sed 's/add_library(//' | sort -u | tr '\n' ' ')
for name in $exported; do
  case "$name" in
    Vorland::engine|Vorland::framework|Vorland::render) ;;
    *) echo "the package exports $name, which is not one of its documented targets" >&2; exit 1 ;;
  esac
done

mkdir -p "$out/src"
count=0
while IFS= read -r header; do
  rel=${header#"$prefix/include/vorland/"}
  unit=$out/src/$(echo "$rel" | tr '/.' '__').cpp
  printf '#include "%s"\n#include "%s"\n' "$rel" "$rel" > "$unit"   # twice: the include guard holds too
  count=$((count + 1))
done < <(find "$prefix/include/vorland" -name '*.hpp' | sort)

cat > "$out/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(VorlandHeaders LANGUAGES C CXX)
find_package(Vorland 1 REQUIRED)
file(GLOB units CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
add_library(headers OBJECT ${units})
target_compile_options(headers PRIVATE -Wall -Wextra -Werror)
target_link_libraries(headers PRIVATE Vorland::framework)
if(Vorland_HAS_RENDER)
  target_link_libraries(headers PRIVATE Vorland::render)
endif()
CMAKE
cmake -S "$out" -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$out/build" -j "${VORLAND_JOBS:-2}" -- -k 0
echo "$count installed headers compile on their own with the exported targets"
