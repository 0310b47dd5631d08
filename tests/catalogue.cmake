# tests: catalogue (picture groups, the book and its tabs, the options bar, starting a puzzle)
# On the null GPU backend with the generated game data (packs, fonts, pzls.xml).
pelmora_test(catalogue_unit LABEL unit
  SOURCES
    unit/catalogue_env.cpp
    unit/catalogue_parse_test.cpp
    unit/catalogue_layout_test.cpp
    unit/catalogue_options_test.cpp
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
