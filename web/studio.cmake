# The studio: the command-line renderer compiled to WebAssembly for a page of its own
# (web/studio.html), beside the program's page in site/. PNG and JPEG are read by
# header-only decoders here; the page itself writes the PNG it downloads.
find_path(CLI11_INCLUDE_DIR CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(STB_INCLUDE_DIR stb_image.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(GLOB_RECURSE STUDIO_CORE_SOURCES CONFIGURE_DEPENDS src/core/*.cpp src/pc/*.cpp)
file(GLOB STUDIO_IMAGE_SOURCES CONFIGURE_DEPENDS src/image/*.cpp)
# The readers and writers that need libpng, libjpeg, giflib, FreeType or FFmpeg; src/studio
# has the browser's own.
list(FILTER STUDIO_IMAGE_SOURCES EXCLUDE REGEX
     "/(png_rows|jpeg_rows|png_sink|gif_writer|text_shaping|text_depth|video_reader|video_writer)\\.cpp$")
file(GLOB STUDIO_RENDER_SOURCES CONFIGURE_DEPENDS src/render/*.cpp src/studio/*.cpp)
# A video run needs FFmpeg (the render folder's video files): src/studio says no to it.
list(FILTER STUDIO_RENDER_SOURCES EXCLUDE REGEX "/render/video_[a-z_]+\\.cpp$")
add_executable(veldan_studio src/render_main.cpp ${STUDIO_CORE_SOURCES} ${STUDIO_IMAGE_SOURCES}
                             ${STUDIO_RENDER_SOURCES})
target_include_directories(veldan_studio PRIVATE src)
# /usr/include itself would bring the system's C headers in over emscripten's: its
# CLI11 folder is copied beside the build.
file(COPY ${CLI11_INCLUDE_DIR}/CLI DESTINATION ${CMAKE_BINARY_DIR}/cli11)
target_include_directories(veldan_studio SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/cli11 ${STB_INCLUDE_DIR})
target_compile_definitions(veldan_studio PRIVATE VELDAN_VERSION="${PROJECT_VERSION}"
  VELDAN_SHOWN_VERSION="${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
# SIMD lets the compiler widen the row loops; measured, it gains nothing here (README).
option(VELDAN_WASM_SIMD "The studio's WebAssembly with SIMD" OFF)
set(STUDIO_SIMD "")
if(VELDAN_WASM_SIMD)
  set(STUDIO_SIMD -msimd128)
endif()
target_compile_options(veldan_studio PRIVATE -fexceptions -mbulk-memory ${STUDIO_SIMD})
target_link_options(veldan_studio PRIVATE -fexceptions -mbulk-memory ${STUDIO_SIMD}
    -sINITIAL_MEMORY=67108864 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
    -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sMODULARIZE=1 -sEXPORT_NAME=VeldanStudio
    -sEXPORTED_RUNTIME_METHODS=FS,callMain)
set_target_properties(veldan_studio PROPERTIES OUTPUT_NAME studio SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
set(studio_outputs "")
foreach(file web/studio.html web/studio-page.js web/studio.css)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${file}
                             ${CMAKE_BINARY_DIR}/site/${name}
                     DEPENDS ${CMAKE_SOURCE_DIR}/${file})
  list(APPEND studio_outputs ${CMAKE_BINARY_DIR}/site/${name})
endforeach()
# The licence the page links to.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site/LICENSE.txt
                   COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE
                           ${CMAKE_BINARY_DIR}/site/LICENSE.txt
                   DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
list(APPEND studio_outputs ${CMAKE_BINARY_DIR}/site/LICENSE.txt)
# The source the page links to, as the licence asks: the checked-out commit, when built
# from git (a build from a release's tarball links to the licence alone).
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/.git)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site/veldan-source.tar.gz
                     COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} archive --format=tar.gz
                             --prefix=veldan/ -o ${CMAKE_BINARY_DIR}/site/veldan-source.tar.gz HEAD
                     DEPENDS ${studio_outputs})
  list(APPEND studio_outputs ${CMAKE_BINARY_DIR}/site/veldan-source.tar.gz)
endif()
add_custom_target(veldan_studio_page ALL DEPENDS ${studio_outputs})
add_dependencies(veldan_studio veldan_studio_page)
