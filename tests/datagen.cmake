# tests: datagen
# Checks the generated game data in the build's game folder (the real packs, fonts,
# sounds and catalogue) and that a second generator run gives the same bytes.
if(TARGET datagen)
  pelmora_test(datagen_unit LABEL unit
    SOURCES unit/datagen_output_test.cpp
    LIBS game_play game_data platform PkgConfig::MINIZIP PkgConfig::ZLIB PkgConfig::PUGIXML PkgConfig::SDL PkgConfig::SDLMIXER)
  target_compile_definitions(datagen_unit PRIVATE DATAGEN_EXE="$<TARGET_FILE:datagen>")
  target_include_directories(datagen_unit PRIVATE ${PROJECT_SOURCE_DIR}/tools/datagen)
  add_dependencies(datagen_unit gamedata)
endif()

# Every text a screen draws on a generated plate, held to the plate's free areas at both
# screen sizes (null device, real fonts and packs).
pelmora_test(plate_text_unit LABEL unit
  SOURCES unit/shell_harness.cpp unit/plate_text_test.cpp
  LIBS game_shell)
target_include_directories(plate_text_unit PRIVATE ${PROJECT_SOURCE_DIR}/tools/datagen)
add_dependencies(plate_text_unit gamedata)
