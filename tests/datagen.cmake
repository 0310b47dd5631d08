# tests: datagen
# Checks the generated game data in the build's game folder (the real packs, fonts,
# sounds and catalogue) and that a second generator run gives the same bytes.
if(TARGET datagen)
  pelmora_test(datagen_unit LABEL unit
    SOURCES unit/datagen_output_test.cpp
    LIBS game_play game_data platform PkgConfig::MINIZIP PkgConfig::ZLIB PkgConfig::PUGIXML PkgConfig::SDL PkgConfig::SDLMIXER)
  target_compile_definitions(datagen_unit PRIVATE DATAGEN_EXE="$<TARGET_FILE:datagen>")
  add_dependencies(datagen_unit gamedata)
endif()
