# The four layers of the game, defined once for the desktop and the browser
# builds. What differs between the builds comes in through these variables,
# which the including file sets first:
#   HEX_PLATFORM_EXCLUDE       the engine's back ends the build leaves out
#   HEX_PLATFORM_PRIVATE_DEPS  the libraries those back ends need
#   HEX_APP_EXCLUDE            the program's sources that are not part of the app library

# The engine layer: knows nothing of the game.
hex_add_layer(hex_platform
  DIRS src/platform
  EXCLUDE "${HEX_PLATFORM_EXCLUDE}"
  PUBLIC_DEPS glm::glm nlohmann_json::nlohmann_json
  PRIVATE_DEPS ${HEX_PLATFORM_PRIVATE_DEPS})

# The game (src/game): model, format, level, merge, land, tutorial, ui, camera,
# services, content.
hex_add_layer(hex_game
  DIRS src/game
  PUBLIC_DEPS hex_platform)
# The version the settings panel shows.
if(TARGET hex_game)
  get_target_property(hex_game_type hex_game TYPE)
  if(hex_game_type STREQUAL "STATIC_LIBRARY")
    target_compile_definitions(hex_game PRIVATE HEXLAND_VERSION="${PROJECT_VERSION}")
  endif()
endif()

# Drawing of the scene and the UI with OpenGL.
hex_add_layer(hex_render
  DIRS src/render
  PUBLIC_DEPS hex_platform
  PRIVATE_DEPS SDL2::SDL2 PkgConfig::STB)

# The program a player starts: main.cpp over the app library (command line,
# window, automation runner), which tests link too.
hex_add_layer(hex_app
  DIRS src/app
  EXCLUDE "${HEX_APP_EXCLUDE}"
  PUBLIC_DEPS hex_game hex_render
  PRIVATE_DEPS SDL2::SDL2 PkgConfig::STB)
