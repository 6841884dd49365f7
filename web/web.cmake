# The browser build (emscripten): the program with the web presenter, compiled to
# WebAssembly, and its page. Nothing here needs SDL, curses, chafa or libpng.
#   site/       index.html, the page's script and style, veldan.js and veldan.wasm:
#               for any static file server
#   site-file/  the same page with the WebAssembly inside veldan.js: opens from file://

file(GLOB_RECURSE WEB_CORE_SOURCES CONFIGURE_DEPENDS
     src/pc/*.cpp src/core/*.cpp src/services/*.cpp src/screens/*.cpp
     src/platform/pixels/*.cpp src/platform/web/*.cpp src/web/*.cpp)
add_library(veldan_web_core STATIC ${WEB_CORE_SOURCES} tools/manual_text.cpp)
target_include_directories(veldan_web_core PUBLIC src tools ${CMAKE_BINARY_DIR}/generated)
# The browser build has no command-line renderer for its messages to point to.
target_compile_definitions(veldan_web_core PUBLIC VELDAN_VERSION="${PROJECT_VERSION}"
  VELDAN_SHOWN_VERSION="${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}" VELDAN_NO_RENDERER)
# VELDAN.DOC in the page's folder is the manual page set as text, as veldan-init writes it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/veldan.6)
file(READ ${CMAKE_SOURCE_DIR}/man/veldan.6 VELDAN_MAN_PAGE)
configure_file(tools/manual_page.h.in ${CMAKE_BINARY_DIR}/generated/manual_page.h @ONLY)
# Exceptions are off by default in emscripten; the program ends its runs by them.
# Bulk memory (every browser since 2021) copies rows inside WebAssembly, not via JavaScript.
target_compile_options(veldan_web_core PUBLIC -fexceptions -mbulk-memory)

set(VELDAN_WEB_LINK
    -fexceptions -mbulk-memory
    # Every key wait and timed wait suspends the program and gives the tab back.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    -sINITIAL_MEMORY=33554432 -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,stringToUTF8,lengthBytesUTF8,allocateUTF8
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_veldan_dos_name_for,_veldan_upload_check,_veldan_convert_picture
    -lidbfs.js
    # How a file being written grows in memory (see the file).
    "SHELL:--post-js ${CMAKE_SOURCE_DIR}/web/memfs-growth.js"
    # A save to the browser's storage that always answers (see the file); SHELL:
    # keeps CMake from merging the two --post-js flags into one.
    "SHELL:--post-js ${CMAKE_SOURCE_DIR}/web/idbfs-answers.js")

set(VELDAN_WEB_PAGE web/index.html web/veldan-page.js web/veldan-screens.js web/veldan-touch.js
    web/veldan-uploads.js web/veldan.css)
foreach(variant site site-file)
  set(target veldan_web_${variant})
  add_executable(${target} src/web_main.cpp)
  target_link_libraries(${target} PRIVATE veldan_web_core)
  target_link_options(${target} PRIVATE ${VELDAN_WEB_LINK})
  set_target_properties(${target} PROPERTIES LINK_DEPENDS
                        "${CMAKE_SOURCE_DIR}/web/memfs-growth.js;${CMAKE_SOURCE_DIR}/web/idbfs-answers.js")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME veldan SUFFIX .js
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${variant})
  if(variant STREQUAL "site-file")
    # A page opened from file:// may not fetch the .wasm beside it.
    target_link_options(${target} PRIVATE -sSINGLE_FILE=1)
  endif()
  set(page_outputs "")
  foreach(file ${VELDAN_WEB_PAGE})
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${variant}/${name}
                       COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${file}
                               ${CMAKE_BINARY_DIR}/${variant}/${name}
                       DEPENDS ${CMAKE_SOURCE_DIR}/${file})
    list(APPEND page_outputs ${CMAKE_BINARY_DIR}/${variant}/${name})
  endforeach()
  add_custom_target(${target}_page ALL DEPENDS ${page_outputs})
  add_dependencies(${target} ${target}_page)
endforeach()
include(web/studio.cmake)
