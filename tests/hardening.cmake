# tests: hardening (hostile and damaged files; the fuzz targets' corpora and reproducers)
pkg_check_modules(HARD_VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
pelmora_test(hardening_unit LABEL unit
  SOURCES unit/hardening_files_test.cpp unit/hardening_cut_test.cpp
  LIBS game_play ST PkgConfig::MINIZIP PkgConfig::ZLIB PkgConfig::SDL PkgConfig::SDLMIXER
       PkgConfig::HARD_VORBISENC)

# The fuzz targets' replays (tests/fuzz/CMakeLists.txt).
include(${CMAKE_CURRENT_LIST_DIR}/fuzz/CMakeLists.txt)

# The real game in a game folder holding hostile files.
pelmora_test(hardening_e2e LABEL e2e
  SOURCES e2e/hardening_e2e_test.cpp
  LIBS platform)
add_dependencies(hardening_e2e pelmora2)
