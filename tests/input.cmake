# tests: typed input and plain-file reading
# The real game under Xvfb, typed into with xdotool bursts (needs DISPLAY and xdotool).
pelmora_test(input_e2e LABEL e2e
  SOURCES e2e/input_typing_test.cpp
  LIBS platform)
add_dependencies(input_e2e pelmora2)

# The input queue's rules, one table of event streams.
pelmora_test(input_unit LABEL unit
  SOURCES unit/input_queue_test.cpp
  LIBS ST PkgConfig::MINIZIP PkgConfig::ZLIB)
