# tests: the cut against its plain reference on the shipped pictures (needs the generated data)
if(TARGET datagen)
  pelmora_test(cut_golden_unit LABEL unit
    SOURCES unit/cut_golden_test.cpp
    LIBS game_play platform)
  add_dependencies(cut_golden_unit gamedata)
endif()
