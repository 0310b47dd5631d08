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
