# The page: vorland.js, vorland.wasm and vorland.data (the designer data and the font), beside the
# files of web/, all in ${CMAKE_BINARY_DIR}/site, which is what a server hands out.
set(VORLAND_SITE ${CMAKE_BINARY_DIR}/site)
set(VORLAND_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set_target_properties(vorland PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORLAND_SITE} SUFFIX ".js")
target_link_options(vorland PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=[_main,_vorland_state]"
  "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,UTF8ToString,addRunDependency,removeRunDependency]"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${VORLAND_FONT}@${VORLAND_FONT}"
  "SHELL:--exclude-file *README.md")
# Changed designer data repacks the data file.
file(GLOB_RECURSE vorland_asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET vorland APPEND PROPERTY LINK_DEPENDS ${vorland_asset_files})

file(GLOB vorland_page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
foreach(f ${vorland_page_files})
  get_filename_component(n ${f} NAME)
  configure_file(${f} ${VORLAND_SITE}/${n} COPYONLY)
endforeach()

# The home-screen icons are drawn by our own script.
find_program(VORLAND_PYTHON python3 REQUIRED)
set(vorland_icons)
foreach(size 192 512)
  add_custom_command(OUTPUT ${VORLAND_SITE}/icon-${size}.png
                     COMMAND ${VORLAND_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/make_icon.py ${size} ${VORLAND_SITE}/icon-${size}.png
                     DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make_icon.py VERBATIM)
  list(APPEND vorland_icons ${VORLAND_SITE}/icon-${size}.png)
endforeach()
add_custom_target(vorland_icons ALL DEPENDS ${vorland_icons})
add_dependencies(vorland vorland_icons)
