# The browser build's program (included by app/CMakeLists.txt under emscripten): forecourt.js and
# forecourt.wasm, the game's data and fonts packed into forecourt.data, and the page index.html,
# all in FORECOURT_WEB_OUT (scripts/build-web: build/web).
set(FORECOURT_WEB_OUT "${PROJECT_BINARY_DIR}/web" CACHE PATH "Where the browser build's page goes")
set(_fonts /usr/share/fonts/truetype/dejavu)
foreach(_font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS "${_fonts}/${_font}")
    message(FATAL_ERROR "${_fonts}/${_font} is missing: scripts/install-deps installs fonts-dejavu-core")
  endif()
endforeach()
set_target_properties(forecourt PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${FORECOURT_WEB_OUT}" SUFFIX ".js")
target_link_options(forecourt PRIVATE
  $<$<CONFIG:Release>:-O3>
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency,ccall"
  # The game's data where --game-data finds it, the fonts where the desktop's are.
  "--preload-file=${PROJECT_SOURCE_DIR}/data@/game"
  "--preload-file=${_fonts}/DejaVuSans.ttf@${_fonts}/DejaVuSans.ttf"
  "--preload-file=${_fonts}/DejaVuSans-Bold.ttf@${_fonts}/DejaVuSans-Bold.ttf")
# The data is packed again when a file of it changes.
file(GLOB _data CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/*")
set_property(TARGET forecourt APPEND PROPERTY LINK_DEPENDS ${_data})
# The page is copied whenever it changes, with or without a new program.
add_custom_command(OUTPUT "${FORECOURT_WEB_OUT}/index.html"
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_CURRENT_SOURCE_DIR}/web/index.html" "${FORECOURT_WEB_OUT}/index.html"
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/web/index.html"
  COMMENT "Copying the page to ${FORECOURT_WEB_OUT}")
add_custom_target(forecourt_page DEPENDS "${FORECOURT_WEB_OUT}/index.html")
add_dependencies(forecourt forecourt_page)
