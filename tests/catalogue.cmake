# tests: catalogue (picture groups, the book and its tabs, the options bar, starting a puzzle)
# On the null GPU backend with the generated game data (packs, fonts, pzls.xml).
pelmora_test(catalogue_unit LABEL unit
  SOURCES
    unit/catalogue_env.cpp
    unit/catalogue_parse_test.cpp
    unit/catalogue_layout_test.cpp
    unit/catalogue_options_test.cpp
    unit/catalogue_thumbnail_test.cpp
  LIBS game_shell)
if(TARGET gamedata)
  add_dependencies(catalogue_unit gamedata)
endif()

# The book, every tab and page, and the options bar over its preview drawn by GL (screenshots
# kept next to the test).
pelmora_test(catalogue_gl LABEL gl
  SOURCES gl/catalogue_draw.cpp
  LIBS game_shell)
if(TARGET gamedata)
  add_dependencies(catalogue_gl gamedata)
endif()

# The controller's catalogue, options screen and starts on the null backend (the shell's
# harness: the loading sequence once, then the controller it made).
pelmora_test(catalogue_controller_unit LABEL unit
  SOURCES unit/shell_harness.cpp unit/catalogue_controller_test.cpp
  LIBS game_shell PkgConfig::MINIZIP PkgConfig::ZLIB)
if(TARGET gamedata)
  add_dependencies(catalogue_controller_unit gamedata)
endif()

# The real game under Xvfb driven with xdotool: tabs, paging, play, the options bar, a pack of
# huge thumbnails.
pelmora_test(catalogue_e2e LABEL e2e
  SOURCES e2e/catalogue_menu_test.cpp
  LIBS platform PkgConfig::MINIZIP PkgConfig::ZLIB)
add_dependencies(catalogue_e2e pelmora2)
