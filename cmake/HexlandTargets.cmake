# Helpers that turn the source folders into one library per layer.

# Warnings are errors where HEXLAND_WERROR is on (the project's own scripts and
# CI); a player's build of a release with another compiler only warns.
function(hex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wno-missing-field-initializers)
  # GCC 12 warns of overlapping copies inside std::string where there are none
  # (GCC bug 105329, at -O3 above all); GCC 13 no longer does.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(HEXLAND_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# hex_add_layer(NAME DIRS dir... [EXCLUDE regex] [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# Every .cpp below the given folders belongs to the library. A layer with no
# sources yet is an interface library, so the dependency graph stays the same.
function(hex_add_layer name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DIRS;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    hex_warnings(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_DEPS} ${ARG_PRIVATE_DEPS})
  endif()
endfunction()
