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

# The user-facing targets: each brings its layer whole (its static initialisers register the layer's
# types and modules; linked plainly, the linker would drop them) and the layers under it.
set(vorland_package_layers vorland_engine vorland_framework)
if(TARGET vorland_render)
  list(APPEND vorland_package_layers vorland_render)
endif()
set(vorland_package_targets)
foreach(layer ${vorland_package_layers})
  string(REPLACE "vorland_" "" short ${layer})
  add_library(vorland_${short}_package INTERFACE)
  vorland_whole(whole ${layer})
  target_link_libraries(vorland_${short}_package INTERFACE ${whole})
  set_target_properties(vorland_${short}_package PROPERTIES EXPORT_NAME ${short})
  add_library(Vorland::${short} ALIAS vorland_${short}_package)
  list(APPEND vorland_package_targets ${layer} vorland_${short}_package)
endforeach()

install(TARGETS ${vorland_package_targets} EXPORT VorlandTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vorland)

# Headers keep their place under the layer's folder.
foreach(folder engine framework)
  set(exclude)
  if(NOT TARGET vorland_render)
    set(exclude PATTERN "render" EXCLUDE PATTERN "window" EXCLUDE)
  endif()
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vorland/${folder}
          FILES_MATCHING PATTERN "*.hpp" ${exclude})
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
  target_link_options(vorland_engine INTERFACE $<INSTALL_INTERFACE:-fsanitize=address,undefined>)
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

# The type list designers' editors check level files with: every file of the game's assets must pass it.
if(VORLAND_BUILD_TESTS AND TARGET vorland)
  add_test(NAME types.schema_accepts_the_game_assets
           COMMAND sh -c "\"$1\" --list-types > \"$2\" && python3 \"$3\" \"$2\" \"$4\"" sh
                   $<TARGET_FILE:vorland> ${PROJECT_BINARY_DIR}/types.schema.json
                   ${PROJECT_SOURCE_DIR}/tests/package/check_types_schema.py ${PROJECT_SOURCE_DIR}/assets)
endif()
