# The browser build (emscripten): the same layers as the desktop build
# (cmake/HexlandLayers.cmake), with the browser's back ends for the save,
# vibration and analytics in place of SQLite, the controller rumble and the
# event file. scripts/web.sh configures it
# with HEXLAND_WEB_SDL2 set to an SDL2 built for the browser.

set(HEXLAND_WEB_SDL2 "" CACHE PATH "Install prefix of SDL2 built with emscripten")
if(NOT EXISTS "${HEXLAND_WEB_SDL2}/lib/libSDL2.a")
  message(FATAL_ERROR "HEXLAND_WEB_SDL2 must name an SDL2 built for the browser (scripts/web.sh builds one)")
endif()

# The header-only libraries come from the machine's packages; only their own
# folders are put on the path, never the machine's whole include folder.
set(web_host_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${web_host_include}/GL)
foreach(dir glm nlohmann stb)
  if(NOT EXISTS ${web_host_include}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${web_host_include}/${dir} SYMBOLIC)
  endif()
endforeach()
if(NOT EXISTS ${web_host_include}/GL/glcorearb.h)
  file(CREATE_LINK /usr/include/GL/glcorearb.h ${web_host_include}/GL/glcorearb.h SYMBOLIC)
endif()

add_library(web_third_party INTERFACE)
# SDL2 first, ahead of emscripten's own SDL 1 headers.
target_include_directories(web_third_party INTERFACE ${HEXLAND_WEB_SDL2}/include/SDL2
                                                     ${HEXLAND_WEB_SDL2}/include)
target_include_directories(web_third_party SYSTEM INTERFACE ${web_host_include} ${web_host_include}/stb)
target_link_libraries(web_third_party INTERFACE ${HEXLAND_WEB_SDL2}/lib/libSDL2.a)
foreach(alias glm::glm nlohmann_json::nlohmann_json SDL2::SDL2 PkgConfig::STB)
  if(NOT TARGET ${alias})
    string(REPLACE "::" "_" name ${alias})
    add_library(web_alias_${name} INTERFACE)
    target_link_libraries(web_alias_${name} INTERFACE web_third_party)
    add_library(${alias} ALIAS web_alias_${name})
  endif()
endforeach()

# What libc++ 13 lacks of C++20 (see the header); the data loader catches the
# JSON library's exceptions.
add_compile_options(-fexceptions "SHELL:-include ${PROJECT_SOURCE_DIR}/src/platform/core/std_compat.h")
add_link_options(-fexceptions)

set(HEX_PLATFORM_EXCLUDE "/backends/sqlite/")
set(HEX_PLATFORM_PRIVATE_DEPS SDL2::SDL2)
set(HEX_APP_EXCLUDE "/main\\.cpp$")
include(${PROJECT_SOURCE_DIR}/cmake/HexlandLayers.cmake)

# The page: hexland.html, hexland.js, hexland.wasm and hexland.data (the data
# folder and the fonts, at the paths the game reads them from).
set(web_fonts /usr/share/fonts/truetype/dejavu)
# SDL's audio resumes the browser's audio at the first touch with these; a
# response file keeps their '$' away from the build tool's quoting.
file(WRITE ${CMAKE_BINARY_DIR}/web-link.rsp "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[$autoResumeAudioContext,$dynCall]\n")
add_executable(hexland src/app/main.cpp)
hex_warnings(hexland)
set_target_properties(hexland PROPERTIES SUFFIX ".html")
target_compile_definitions(hexland PRIVATE HEXLAND_VERSION="${PROJECT_VERSION}")
target_link_libraries(hexland PRIVATE hex_app SDL2::SDL2)
target_link_options(hexland PRIVATE
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString] -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
  "@${CMAKE_BINARY_DIR}/web-link.rsp"
  "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/web/shell.html"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${web_fonts}/DejaVuSans.ttf@${web_fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${web_fonts}/DejaVuSans-Bold.ttf@${web_fonts}/DejaVuSans-Bold.ttf")
set_property(TARGET hexland APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/shell.html)

if(HEXLAND_TESTS AND EXISTS ${PROJECT_SOURCE_DIR}/tests/web/CMakeLists.txt)
  enable_testing()
  add_subdirectory(tests/web)
endif()
