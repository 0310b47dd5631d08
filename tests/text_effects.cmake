# tests: text_effects
# Fonts, particles, the nine-slice frame and the sheet animation on the null GPU backend, with
# the application's frame timer driven by a hand-moved clock.
pelmora_test(textfx_unit LABEL unit
  SOURCES
    unit/font_test.cpp
    unit/partic_test.cpp
    unit/tilemap_test.cpp
  LIBS ST)

# The same in a real window (Xvfb + Mesa), read back from the back buffer.
pelmora_test(text_gl LABEL gl
  SOURCES gl/text_draw.cpp
  LIBS ST PkgConfig::MINIZIP PkgConfig::ZLIB)
