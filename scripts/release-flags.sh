# The release tree's one configuration, sourced by ./play and ./test so that both build the same
# tree: `./play` then `./test` builds build/release once. Its sources compile in batches (CMake's
# unity build): the shared headers are parsed once per batch instead of once per file.
# shellcheck disable=SC2034
release_flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON)
