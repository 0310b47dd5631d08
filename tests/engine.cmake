# tests: engine
pelmora_test(engine_unit LABEL unit
  SOURCES unit/engine_core_test.cpp unit/engine_render_test.cpp unit/engine_textures_test.cpp
          unit/engine_gameconf_test.cpp
  LIBS ST PkgConfig::MINIZIP PkgConfig::ZLIB)

pelmora_test(engine_gl LABEL gl
  SOURCES gl/engine_gl_test.cpp
  LIBS ST PkgConfig::MINIZIP PkgConfig::ZLIB)

pelmora_test(engine_e2e LABEL e2e
  SOURCES e2e/engine_start_test.cpp
  LIBS platform)
add_dependencies(engine_e2e pelmora2)

pelmora_test(texture_copy_gl LABEL gl
  SOURCES gl/texture_copy_draw.cpp
  LIBS ST PkgConfig::MINIZIP PkgConfig::ZLIB)
