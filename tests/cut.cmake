# tests: the cut against its plain reference on the shipped pictures (needs the generated data)
if(TARGET datagen)
  pelmora_test(cut_golden_unit LABEL unit
    SOURCES unit/cut_golden_test.cpp
    LIBS game_play platform)
  add_dependencies(cut_golden_unit gamedata)
endif()

# The piece-count rule's smallest cell against the cutter, and a puzzle of the smallest cells won.
pelmora_test(piece_rule_unit LABEL unit
  SOURCES unit/piece_rule_cut_test.cpp
          unit/play_interact_world.cpp
  LIBS game_play)
