# tests: play_interact
# Picking, dragging, joining, piece update and drawing, on the null GPU device with a fake clock.
pelmora_test(play_interact_unit LABEL unit
  SOURCES unit/play_interact_world.cpp
          unit/play_interact_join_test.cpp
          unit/play_interact_solve_test.cpp
          unit/play_interact_mouse_test.cpp
          unit/play_interact_piece_test.cpp
  LIBS game_play)

# The puzzle viewer in the real window, one piece dragged with real X input.
pelmora_test(play_interact_e2e LABEL e2e
  SOURCES e2e/play_puzzleview_drag_test.cpp
  LIBS platform)
target_compile_definitions(play_interact_e2e PRIVATE PUZZLEVIEW_BIN="$<TARGET_FILE:puzzleview>")
add_dependencies(play_interact_e2e puzzleview)
