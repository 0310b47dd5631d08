# tests: play (cut pattern, cutter, pieces system, piece record)
pelmora_test(play_cut_unit LABEL unit
  SOURCES unit/play_cut_pattern_test.cpp unit/play_cut_cutter_test.cpp
  LIBS game_play)
pelmora_test(play_cut_system_unit LABEL unit
  SOURCES unit/play_cut_system_test.cpp
  LIBS game_play)
