# tests: frame loop pacing, cut textures and the drawn picture
pelmora_test(perf_unit LABEL unit
  SOURCES unit/perf_loop_test.cpp unit/perf_trim_test.cpp unit/perf_layer_test.cpp
  LIBS ST PkgConfig::MINIZIP PkgConfig::ZLIB)

pelmora_test(perf_gl LABEL gl
  SOURCES gl/perf_table_draw.cpp
  LIBS ST PkgConfig::MINIZIP PkgConfig::ZLIB)
