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

# The real game with a pack of tiny pictures: refused with the notice, or cut whole and won.
pelmora_test(cut_tiny_e2e LABEL e2e
  SOURCES e2e/cut_tiny_pictures_test.cpp
  LIBS platform PkgConfig::MINIZIP PkgConfig::ZLIB)
add_dependencies(cut_tiny_e2e pelmora2)
