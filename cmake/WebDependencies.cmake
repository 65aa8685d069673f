# The browser build (emscripten): the same libraries as the desktop's, built from their sources.
#
# SDL2 is emscripten's own port (-sUSE_SDL=2; scripts/build-web points emscripten at the local SDL
# sources when they are there, else emscripten fetches its port itself). Bullet, Recast/Detour and
# Dear ImGui are compiled here from, in order:
#   - the folder FORECOURT_THIRD_PARTY (a CMake variable or the environment variable of that name),
#   - ../shared/third_party beside the project when it is there (the machines without internet),
#   - else the same tags fetched from the projects' public repositories (FetchContent).
# The header-only libraries (glm, fmt in header-only mode, nlohmann-json, stb) come from the
# Debian packages' include folders, as for the desktop. ImGui's SDL and OpenGL 3 back ends are not
# in the local folder: they come from Debian's libimgui-dev (its examples) of the same version, or
# from the fetched ImGui.
include(FetchContent)

set(FORECOURT_THIRD_PARTY "$ENV{FORECOURT_THIRD_PARTY}" CACHE PATH
    "Folder with the library sources for the browser build (empty: ../shared/third_party, else fetch)")
if(NOT FORECOURT_THIRD_PARTY AND EXISTS "${PROJECT_SOURCE_DIR}/../shared/third_party/bullet-3.24")
  get_filename_component(FORECOURT_THIRD_PARTY "${PROJECT_SOURCE_DIR}/../shared/third_party" ABSOLUTE)
endif()

set(_bullet_tag 3.24)
set(_recast_commit e75adf8)  # the commit Debian ships (1.5.1+git20210215.e75adf8)
set(_imgui_tag v1.86)

if(FORECOURT_THIRD_PARTY)
  message(STATUS "Browser build: library sources from ${FORECOURT_THIRD_PARTY}")
  set(_bullet_src "${FORECOURT_THIRD_PARTY}/bullet-3.24")
  set(_recast_src "${FORECOURT_THIRD_PARTY}/recastnavigation-e75adf8")
  set(_imgui_src "${FORECOURT_THIRD_PARTY}/imgui-1.86")
  foreach(_dir _bullet_src _recast_src _imgui_src)
    if(NOT EXISTS "${${_dir}}")
      message(FATAL_ERROR "${${_dir}} is missing: FORECOURT_THIRD_PARTY must hold the library sources")
    endif()
  endforeach()
else()
  # Not tried on the offline build machine: a user's machine fetches the same versions.
  message(STATUS "Browser build: fetching the library sources")
  FetchContent_Declare(fc_bullet GIT_REPOSITORY https://github.com/bulletphysics/bullet3.git
                       GIT_TAG ${_bullet_tag} GIT_SHALLOW TRUE)
  FetchContent_Declare(fc_recast GIT_REPOSITORY https://github.com/recastnavigation/recastnavigation.git
                       GIT_TAG ${_recast_commit})
  FetchContent_Declare(fc_imgui GIT_REPOSITORY https://github.com/ocornut/imgui.git
                       GIT_TAG ${_imgui_tag} GIT_SHALLOW TRUE)
  # Populated only (their own CMake files build far more than the game needs).
  foreach(_name fc_bullet fc_recast fc_imgui)
    FetchContent_GetProperties(${_name})
    if(NOT ${_name}_POPULATED)
      FetchContent_Populate(${_name})
    endif()
  endforeach()
  set(_bullet_src "${fc_bullet_SOURCE_DIR}")
  set(_recast_src "${fc_recast_SOURCE_DIR}")
  set(_imgui_src "${fc_imgui_SOURCE_DIR}")
endif()

# The header-only libraries, through a folder of links so that no other system header is seen.
set(_sys_include "${PROJECT_BINARY_DIR}/system-include")
file(MAKE_DIRECTORY "${_sys_include}")
foreach(_lib glm fmt nlohmann)
  if(NOT EXISTS "/usr/include/${_lib}")
    message(FATAL_ERROR "/usr/include/${_lib} is missing: scripts/install-deps installs it")
  endif()
  file(CREATE_LINK "/usr/include/${_lib}" "${_sys_include}/${_lib}" SYMBOLIC)
endforeach()
find_path(STB_INCLUDE_DIR stb_image_write.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)

# <coroutine> for emscripten's older C++ library.
include_directories(SYSTEM "${PROJECT_SOURCE_DIR}/cmake/web-include")
# Exceptions are thrown but not caught (emscripten's default): nothing of the game catches one but
# main, for a broken data file of its own, and the page packs the game's data. Catching them costs
# every call (emscripten's JavaScript exceptions), and clang 14 cannot build the game's coroutines
# with WebAssembly's own; a throw stops the game with the page's message instead.

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${_sys_include}")
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${_sys_include}")
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE "${_sys_include}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
# No threads in the browser build.
add_library(Threads::Threads INTERFACE IMPORTED)

# Bullet: its three unity files.
add_library(fc_bullet STATIC "${_bullet_src}/src/btLinearMathAll.cpp" "${_bullet_src}/src/btBulletCollisionAll.cpp"
                             "${_bullet_src}/src/btBulletDynamicsAll.cpp")
target_include_directories(fc_bullet SYSTEM PUBLIC "${_bullet_src}/src")
target_compile_options(fc_bullet PRIVATE -w)
add_library(PkgConfig::BULLET ALIAS fc_bullet)

# Recast/Detour: the four parts the game uses.
set(_recast_parts Recast Detour DetourCrowd DetourTileCache)
foreach(_part ${_recast_parts})
  file(GLOB _sources CONFIGURE_DEPENDS "${_recast_src}/${_part}/Source/*.cpp")
  add_library(fc_${_part} STATIC ${_sources})
  target_compile_options(fc_${_part} PRIVATE -w)
  foreach(_inc ${_recast_parts})
    target_include_directories(fc_${_part} SYSTEM PUBLIC "${_recast_src}/${_inc}/Include")
  endforeach()
  add_library(RecastNavigation::${_part} ALIAS fc_${_part})
endforeach()

if(FORECOURT_APP)
  # SDL2 and WebGL 2 from emscripten.
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  target_compile_options(SDL2::SDL2 INTERFACE -sUSE_SDL=2)
  target_link_options(SDL2::SDL2 INTERFACE -sUSE_SDL=2)
  add_library(OpenGL::GL INTERFACE IMPORTED)
  target_link_options(OpenGL::GL INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

  # Dear ImGui with its SDL and OpenGL ES 3 back ends.
  set(_backends "${_imgui_src}/backends")
  if(NOT EXISTS "${_backends}/imgui_impl_sdl.cpp")
    set(_backends /usr/share/doc/libimgui-dev/examples/backends)
  endif()
  if(NOT EXISTS "${_backends}/imgui_impl_sdl.cpp")
    message(FATAL_ERROR "ImGui's back ends are in neither ${_imgui_src}/backends nor Debian's libimgui-dev")
  endif()
  # The back ends' headers are found as <backends/...> as on the desktop.
  set(_imgui_inc "${PROJECT_BINARY_DIR}/imgui-include")
  file(MAKE_DIRECTORY "${_imgui_inc}")
  if(EXISTS "${_imgui_src}/backends/imgui_impl_sdl.h")
    file(CREATE_LINK "${_imgui_src}/backends" "${_imgui_inc}/backends" SYMBOLIC)
  else()
    file(CREATE_LINK /usr/include/imgui/backends "${_imgui_inc}/backends" SYMBOLIC)
  endif()
  add_library(fc_imgui STATIC "${_imgui_src}/imgui.cpp" "${_imgui_src}/imgui_draw.cpp"
                              "${_imgui_src}/imgui_tables.cpp" "${_imgui_src}/imgui_widgets.cpp"
                              "${_imgui_src}/misc/cpp/imgui_stdlib.cpp" "${_backends}/imgui_impl_sdl.cpp"
                              "${_backends}/imgui_impl_opengl3.cpp")
  target_include_directories(fc_imgui SYSTEM PUBLIC "${_imgui_src}" "${_imgui_src}/misc/cpp" "${_imgui_inc}")
  target_include_directories(fc_imgui PRIVATE "${_imgui_inc}/backends")
  target_compile_definitions(fc_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3=1)
  target_compile_options(fc_imgui PRIVATE -w)
  target_link_libraries(fc_imgui PUBLIC SDL2::SDL2)
  add_library(PkgConfig::IMGUI ALIAS fc_imgui)
endif()
