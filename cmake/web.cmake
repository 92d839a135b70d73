# The browser build (emcmake, from scripts/web): the same layers as the desktop build, linked into
# one page with the C libraries that scripts/web builds into SD_WEB_PREFIX. No threads: the store
# and the ad network run their single-threaded forms (SD_NO_THREADS).
set(SD_WEB_PREFIX "" CACHE PATH "Prefix of the C libraries built for the browser")
set(SD_WEB_FONTS "" CACHE PATH "Folder of the cut-down fonts the page preloads")
if(NOT SD_WEB_PREFIX OR NOT SD_WEB_FONTS)
  message(FATAL_ERROR "SD_WEB_PREFIX and SD_WEB_FONTS are set by scripts/web")
endif()

# Header-only Debian packages, seen through links so that /usr/include itself stays out of the
# browser's include path.
set(SD_WEB_HDR ${CMAKE_BINARY_DIR}/hdr)
file(MAKE_DIRECTORY ${SD_WEB_HDR})
foreach(dir glm nlohmann)
  if(NOT EXISTS ${SD_WEB_HDR}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${SD_WEB_HDR}/${dir} SYMBOLIC)
  endif()
endforeach()

set(SD_WEB_FLAGS -fexceptions)
add_library(sd_web_common INTERFACE)
target_include_directories(sd_web_common INTERFACE ${CMAKE_SOURCE_DIR}/src)
target_include_directories(sd_web_common SYSTEM INTERFACE
  ${CMAKE_SOURCE_DIR}/src/app/web/include ${SD_WEB_PREFIX}/include ${SD_WEB_PREFIX}/include/SDL2
  ${SD_WEB_PREFIX}/include/harfbuzz ${SD_WEB_PREFIX}/include/fribidi
  ${SD_WEB_HDR})
target_compile_options(sd_web_common INTERFACE ${SD_WEB_FLAGS} -Wall -Wextra -Wno-unused-parameter
  -Wno-unused-private-field)
target_compile_definitions(sd_web_common INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL
  SD_VERSION="${PROJECT_VERSION}" SD_NO_THREADS=1 SD_HAVE_DESKTOP=1
  # The page brings its own fonts: the text takes them from a list, without fontconfig.
  SD_NO_FONTCONFIG=1)

file(GLOB_RECURSE SD_WEB_SRC CONFIGURE_DEPENDS src/platform/*.cpp src/game/*.cpp src/scenes/*.cpp
     src/app/headless/*.cpp src/app/desktop/*.cpp src/app/web/*.cpp)
# The desktop's own loop, frame report and screenshots have their web forms in src/app/web.
list(REMOVE_ITEM SD_WEB_SRC ${CMAKE_SOURCE_DIR}/src/app/desktop/desktop.cpp
     ${CMAKE_SOURCE_DIR}/src/app/desktop/frame_report.cpp
     ${CMAKE_SOURCE_DIR}/src/app/desktop/screenshot.cpp)
add_executable(sprintduel_web ${SD_WEB_SRC})
set_target_properties(sprintduel_web PROPERTIES OUTPUT_NAME sprintduel SUFFIX .html)
target_link_libraries(sprintduel_web PRIVATE sd_web_common)
set_source_files_properties(src/scenes/content.cpp PROPERTIES COMPILE_DEFINITIONS
  SD_SOURCE_DATA_DIR="/data")

file(WRITE ${CMAKE_BINARY_DIR}/sd_library_funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]")
set(SD_WEB_SHELL ${CMAKE_SOURCE_DIR}/src/app/web/shell.html)
set(SD_WEB_EXPORTS _main,_sd_object_rect,_sd_state,_sd_flush,_sd_text,_sd_ad_close_rect,_sd_reset_frame_stats,_sd_fonts_for,_malloc,_free)
target_link_options(sprintduel_web PRIVATE ${SD_WEB_FLAGS}
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -lidbfs.js -sMINIFY_HTML=0
  "-sEXPORTED_FUNCTIONS=${SD_WEB_EXPORTS}"
  "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString"
  # SDL's Web Audio needs these two; kept in a file so no shell expands their dollar signs.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sd_library_funcs.json"
  "SHELL:--shell-file ${SD_WEB_SHELL}"
  "SHELL:--preload-file ${SD_WEB_FONTS}@/fonts"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--exclude-file */.subset")
set_property(TARGET sprintduel_web APPEND PROPERTY LINK_DEPENDS ${SD_WEB_SHELL})
target_link_libraries(sprintduel_web PRIVATE
  ${SD_WEB_PREFIX}/lib/libSDL2_ttf.a ${SD_WEB_PREFIX}/lib/libharfbuzz.a
  ${SD_WEB_PREFIX}/lib/libfreetype.a ${SD_WEB_PREFIX}/lib/libSDL2.a
  ${SD_WEB_PREFIX}/lib/libsqlite3.a ${SD_WEB_PREFIX}/lib/libfribidi.a)
