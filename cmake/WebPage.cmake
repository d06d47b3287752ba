# The page: vorland.js, vorland.wasm and vorland.data (the designer data and the font), beside the
# files of web/, all in ${CMAKE_BINARY_DIR}/site, which is what a server hands out. scripts/publish-web.mjs
# turns that folder into one to upload (hashed names, compressed copies).
set(VORLAND_SITE ${CMAKE_BINARY_DIR}/site)
set(VORLAND_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
find_program(VORLAND_PYTHON python3 REQUIRED)
find_program(VORLAND_NODE node REQUIRED)

# The font cut to what the renderer packs (U+0020-U+00FF) and without hinting, which the renderer
# does not use: 22 KB instead of 740 KB. The subsetter is Debian's (python3-fonttools), so the
# system's python runs it whatever python comes first on PATH.
find_program(VORLAND_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT VORLAND_SYSTEM_PYTHON)
  set(VORLAND_SYSTEM_PYTHON ${VORLAND_PYTHON})
endif()
execute_process(COMMAND ${VORLAND_SYSTEM_PYTHON} -c "import fontTools.subset" RESULT_VARIABLE vorland_no_fonttools OUTPUT_QUIET ERROR_QUIET)
if(vorland_no_fonttools)
  message(FATAL_ERROR "${VORLAND_SYSTEM_PYTHON} has no fontTools: run scripts/deps.sh web (python3-fonttools)")
endif()
set(VORLAND_PAGE_FONT ${CMAKE_BINARY_DIR}/page-font/DejaVuSans.ttf)
add_custom_command(OUTPUT ${VORLAND_PAGE_FONT}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/page-font
                   COMMAND ${VORLAND_SYSTEM_PYTHON} -m fontTools.subset ${VORLAND_FONT} --unicodes=U+0020-00FF --no-hinting
                           --drop-tables+=FFTM --output-file=${VORLAND_PAGE_FONT}
                   DEPENDS ${VORLAND_FONT} VERBATIM)

# The designer data packed minified (scripts/pack_assets.py); the folder in git stays readable.
set(VORLAND_PAGE_ASSETS ${CMAKE_BINARY_DIR}/page-assets)
file(GLOB_RECURSE vorland_asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(OUTPUT ${VORLAND_PAGE_ASSETS}.stamp
                   COMMAND ${VORLAND_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/pack_assets.py ${CMAKE_SOURCE_DIR}/assets ${VORLAND_PAGE_ASSETS}
                           ${VORLAND_PAGE_ASSETS}.stamp
                   DEPENDS ${CMAKE_SOURCE_DIR}/scripts/pack_assets.py ${vorland_asset_files} VERBATIM)
add_custom_target(vorland_page_data DEPENDS ${VORLAND_PAGE_FONT} ${VORLAND_PAGE_ASSETS}.stamp)
add_dependencies(vorland vorland_page_data)

set_target_properties(vorland PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORLAND_SITE} SUFFIX ".js")
target_link_options(vorland PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=[_main,_vorland_state]"
  "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,UTF8ToString,addRunDependency,removeRunDependency]"
  "SHELL:--preload-file ${VORLAND_PAGE_ASSETS}@/assets"
  "SHELL:--preload-file ${VORLAND_PAGE_FONT}@${VORLAND_FONT}")
# Binaryen's optimiser once more over the linked module, for size (-Oz; the link itself runs it at
# the build's -O2): a tenth smaller than -O3 (about 25 kB of the gzip download) for a frame about 5%
# slower under node. Compiling the sources themselves at -Os/-Oz would make a frame several times slower.
find_program(VORLAND_WASM_OPT wasm-opt REQUIRED)
add_custom_command(TARGET vorland POST_BUILD
                   COMMAND ${VORLAND_WASM_OPT} -Oz ${VORLAND_SITE}/vorland.wasm -o ${VORLAND_SITE}/vorland.wasm VERBATIM)
# Changed designer data repacks the data file.
set_property(TARGET vorland APPEND PROPERTY LINK_DEPENDS ${VORLAND_PAGE_ASSETS}.stamp ${VORLAND_PAGE_FONT})

file(GLOB vorland_page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
list(REMOVE_ITEM vorland_page_files ${CMAKE_SOURCE_DIR}/web/index.html)
foreach(f ${vorland_page_files})
  get_filename_component(n ${f} NAME)
  configure_file(${f} ${VORLAND_SITE}/${n} COPYONLY)
endforeach()
# index.html gets its Content-Security-Policy completed with the hashes of its own style block.
add_custom_command(OUTPUT ${VORLAND_SITE}/index.html
                   COMMAND ${VORLAND_NODE} ${CMAKE_SOURCE_DIR}/scripts/page-html.mjs ${CMAKE_SOURCE_DIR}/web/index.html ${VORLAND_SITE}/index.html
                   DEPENDS ${CMAKE_SOURCE_DIR}/scripts/page-html.mjs ${CMAKE_SOURCE_DIR}/web/index.html VERBATIM)
add_custom_target(vorland_page_html ALL DEPENDS ${VORLAND_SITE}/index.html)
add_dependencies(vorland vorland_page_html)

# The home-screen icons are drawn by our own script.
set(vorland_icons)
foreach(size 192 512)
  add_custom_command(OUTPUT ${VORLAND_SITE}/icon-${size}.png
                     COMMAND ${VORLAND_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/make_icon.py ${size} ${VORLAND_SITE}/icon-${size}.png
                     DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make_icon.py VERBATIM)
  list(APPEND vorland_icons ${VORLAND_SITE}/icon-${size}.png)
endforeach()
add_custom_target(vorland_icons ALL DEPENDS ${vorland_icons})
add_dependencies(vorland vorland_icons)
