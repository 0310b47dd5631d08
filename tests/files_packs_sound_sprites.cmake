# tests: files_packs_sound_sprites
pelmora_test(files_unit LABEL unit
  SOURCES unit/files_ops.cpp
  LIBS ST)

pelmora_test(packs_unit LABEL unit
  SOURCES unit/packs_read.cpp
  LIBS ST PkgConfig::MINIZIP PkgConfig::ZLIB)

pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
pelmora_test(sound_unit LABEL unit
  SOURCES unit/sound_mixer.cpp
  LIBS ST PkgConfig::MINIZIP PkgConfig::ZLIB PkgConfig::SDL PkgConfig::SDLMIXER
       PkgConfig::VORBISENC)

pelmora_test(sprite_unit LABEL unit
  SOURCES unit/sprite_geometry.cpp
  LIBS ST PkgConfig::MINIZIP PkgConfig::ZLIB)

pelmora_test(sprite_gl LABEL gl
  SOURCES gl/sprite_draw.cpp
  LIBS ST PkgConfig::MINIZIP PkgConfig::ZLIB)

# The real game with hostile music in its music pack.
pelmora_test(sound_e2e LABEL e2e
  SOURCES e2e/sound_hostile_test.cpp
  LIBS platform PkgConfig::VORBISENC)
add_dependencies(sound_e2e pelmora2)
