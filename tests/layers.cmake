# tests: the layers point one way (includes and links)
pelmora_test(layers_unit LABEL unit
  SOURCES unit/layers_test.cpp
  LIBS)
