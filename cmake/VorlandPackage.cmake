# The engine, framework and render layers as a package: `cmake --install` puts the libraries, their
# headers (under include/vorland/, so "engine/..." and "framework/..." includes resolve) and a
# VorlandConfig.cmake into the prefix. A game then needs only
#   find_package(Vorland REQUIRED)
#   target_link_libraries(mygame PRIVATE Vorland::framework Vorland::render)
# and the same names work for a parent project that adds this tree with add_subdirectory.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VORLAND_PACKAGE_VERSION 1.0.0)
set(VORLAND_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vorland)

# The user-facing targets, the only names the package exports: each brings its layer whole (its
# static initialisers register the layer's types and modules; linked plainly, the linker would drop
# them) and the layers under it. The archives themselves are installed as plain files, so that no
# exported target links a layer the ordinary way; the usage requirements the layer targets carry in
# this tree are restated here for the installed form.
set(vorland_package_layers vorland_engine vorland_framework)
if(TARGET vorland_render)
  list(APPEND vorland_package_layers vorland_render)
endif()
set(vorland_package_targets)
foreach(layer ${vorland_package_layers})
  string(REPLACE "vorland_" "" short ${layer})
  add_library(vorland_${short}_package INTERFACE)
  set(archive "$<INSTALL_PREFIX>/${CMAKE_INSTALL_LIBDIR}/${CMAKE_STATIC_LIBRARY_PREFIX}${layer}${CMAKE_STATIC_LIBRARY_SUFFIX}")
  target_link_libraries(vorland_${short}_package INTERFACE
    "$<BUILD_INTERFACE:$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>>"
    "$<INSTALL_INTERFACE:$<LINK_LIBRARY:WHOLE_ARCHIVE,${archive}>>")
  set_target_properties(vorland_${short}_package PROPERTIES EXPORT_NAME ${short})
  add_library(Vorland::${short} ALIAS vorland_${short}_package)
  install(FILES $<TARGET_FILE:${layer}> DESTINATION ${CMAKE_INSTALL_LIBDIR})
  list(APPEND vorland_package_targets vorland_${short}_package)
endforeach()
# What the engine's archive needs at a user's compile and link.
target_include_directories(vorland_engine_package INTERFACE $<INSTALL_INTERFACE:include/vorland>)
target_compile_features(vorland_engine_package INTERFACE cxx_std_20)
target_compile_definitions(vorland_engine_package INTERFACE
  $<INSTALL_INTERFACE:VORLAND_HAS_OPENAL=1 $<$<BOOL:${VORLAND_PLAYER_BUILD}>:VORLAND_PLAYER_BUILD=1>>)
target_link_libraries(vorland_engine_package INTERFACE
  $<INSTALL_INTERFACE:nlohmann_json::nlohmann_json SQLite::SQLite3 fmt::fmt Threads::Threads PkgConfig::OPENAL>)
target_link_libraries(vorland_framework_package INTERFACE $<INSTALL_INTERFACE:vorland_engine_package>)
if(TARGET vorland_render)
  target_compile_definitions(vorland_render_package INTERFACE $<INSTALL_INTERFACE:VORLAND_HAS_RENDER=1>)
  target_link_libraries(vorland_render_package INTERFACE
    $<INSTALL_INTERFACE:vorland_engine_package PkgConfig::SDL2 PkgConfig::GLESV2 PkgConfig::EGL>)
endif()

install(TARGETS ${vorland_package_targets} EXPORT VorlandTargets)

# Headers keep their place under the layer's folder.
foreach(folder engine framework)
  set(exclude)
  if(NOT TARGET vorland_render)
    set(exclude PATTERN "render" EXCLUDE PATTERN "window" EXCLUDE)
  endif()
  # StbHeaders.hpp is the renderer's own: it reads the stb headers, which only its sources see.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vorland/${folder}
          FILES_MATCHING PATTERN "*.hpp" PATTERN "StbHeaders.hpp" EXCLUDE ${exclude})
endforeach()

install(EXPORT VorlandTargets NAMESPACE Vorland:: DESTINATION ${VORLAND_CMAKE_DIR})
set(VORLAND_PACKAGE_HAS_RENDER OFF)
if(TARGET vorland_render)
  set(VORLAND_PACKAGE_HAS_RENDER ON)
endif()
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VorlandConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/VorlandConfig.cmake INSTALL_DESTINATION ${VORLAND_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VorlandConfigVersion.cmake
                                 VERSION ${VORLAND_PACKAGE_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VorlandConfig.cmake ${PROJECT_BINARY_DIR}/VorlandConfigVersion.cmake
        DESTINATION ${VORLAND_CMAKE_DIR})

# A sanitized package needs its runtime at the user's link too.
if(VORLAND_SANITIZE)
  target_link_options(vorland_engine_package INTERFACE $<INSTALL_INTERFACE:-fsanitize=address,undefined>)
endif()

# The package as a user meets it: the examples built against the installed package and run headless.
if(VORLAND_BUILD_TESTS)
  add_test(NAME package.coin_dash
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/coin_dash.sh ${PROJECT_BINARY_DIR}
                   ${PROJECT_SOURCE_DIR}/examples/coin_dash ${CMAKE_BUILD_TYPE})
  set_tests_properties(package.coin_dash PROPERTIES TIMEOUT 600)
  add_test(NAME package.drag_demo
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/drag_demo.sh ${PROJECT_BINARY_DIR}
                   ${PROJECT_SOURCE_DIR}/examples/drag_demo ${CMAKE_BUILD_TYPE})
  set_tests_properties(package.drag_demo PROPERTIES TIMEOUT 600)
endif()
# The guide's walk-through builds its own package from the sources and the header check only
# compiles: neither runs this tree's code, so the sanitizer tree leaves them to the release tree.
if(VORLAND_BUILD_TESTS AND NOT VORLAND_SANITIZE)
  add_test(NAME package.guide_walkthrough
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/walkthrough.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/walkthrough)
  set_tests_properties(package.guide_walkthrough PROPERTIES TIMEOUT 900)
  add_test(NAME package.headers_compile_alone COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/headers.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(package.headers_compile_alone PROPERTIES TIMEOUT 600)
endif()

# The type list designers' editors check level files with: every file of the game's assets must pass it.
if(VORLAND_BUILD_TESTS AND TARGET vorland)
  add_test(NAME types.schema_accepts_the_game_assets
           COMMAND sh -c "\"$1\" --list-types > \"$2\" && python3 \"$3\" \"$2\" \"$4\"" sh
                   $<TARGET_FILE:vorland> ${PROJECT_BINARY_DIR}/types.schema.json
                   ${PROJECT_SOURCE_DIR}/tests/package/check_types_schema.py ${PROJECT_SOURCE_DIR}/assets)
endif()
