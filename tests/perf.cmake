# tests: frame loop pacing, cut textures and the drawn picture
pelmora_test(perf_unit LABEL unit
  SOURCES unit/perf_loop_test.cpp unit/perf_trim_test.cpp unit/perf_layer_test.cpp
    unit/perf_memory_test.cpp
  LIBS ST PkgConfig::MINIZIP PkgConfig::ZLIB)

pelmora_test(perf_gl LABEL gl
  SOURCES gl/perf_table_draw.cpp gl/perf_rest_draw.cpp
  LIBS ST PkgConfig::MINIZIP PkgConfig::ZLIB)

# The real game with its frame check on: frames shown in part against the same frames shown whole.
pelmora_test(perf_e2e LABEL e2e
  SOURCES e2e/frames_check_test.cpp
  LIBS platform)
add_dependencies(perf_e2e pelmora2 gamedata)
