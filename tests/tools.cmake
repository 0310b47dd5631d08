# tests: tools (hints, sorting, border-only mode, the pocket, the floating preview, the magnifier)
# The headless table of the play tests with the real generated packs and SDL's dummy audio.
pelmora_test(tools_unit LABEL unit
  SOURCES unit/play_interact_world.cpp
          unit/tools_hint_sort_test.cpp
          unit/tools_pocket_test.cpp
          unit/tools_preview_test.cpp
  LIBS game_play)
add_dependencies(tools_unit gamedata)

# The puzzle viewer in the real window with real X input: hint, sort and the pocket.
pelmora_test(tools_e2e LABEL e2e
  SOURCES e2e/tools_puzzleview_test.cpp
  LIBS platform)
target_compile_definitions(tools_e2e PRIVATE PUZZLEVIEW_BIN="$<TARGET_FILE:puzzleview>")
add_dependencies(tools_e2e puzzleview gamedata)

# The real game: a puzzle started from the catalogue, its tools driven from the play panel.
pelmora_test(tools_game_e2e LABEL e2e
  SOURCES e2e/tools_game_test.cpp
  LIBS platform)
add_dependencies(tools_game_e2e pelmora2 gamedata)

# The cursor and the open pocket drawn by GL at a scaled view (frames kept beside the test).
pelmora_test(tools_gl LABEL gl
  SOURCES gl/edges_draw.cpp
  LIBS game_shell)
add_dependencies(tools_gl gamedata)
