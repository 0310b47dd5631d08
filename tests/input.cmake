# tests: typed input and plain-file reading (robustness of both)
# The real game under Xvfb, typed into with xdotool bursts (needs DISPLAY and xdotool).
pelmora_test(input_e2e LABEL e2e
  SOURCES e2e/input_typing_test.cpp
  LIBS platform)
add_dependencies(input_e2e pelmora2)

# The input queue's rules: tables of key and mouse event streams.
pelmora_test(input_unit LABEL unit
  SOURCES unit/input_queue_test.cpp unit/input_mouse_queue_test.cpp
  LIBS ST PkgConfig::MINIZIP PkgConfig::ZLIB)

# Plain files read whole: only regular files within their size limit (FIFO, device, huge file).
pelmora_test(files_reading_unit LABEL unit
  SOURCES unit/files_reading_test.cpp
  LIBS game_shell)

# Pictures decoded into texels: each kind of PNG and JPEG against its channels read plainly.
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
pelmora_test(image_decode_unit LABEL unit
  SOURCES unit/image_decode_test.cpp
  LIBS platform PkgConfig::LIBJPEG)

# The real game with FIFOs and huge files in its user and game folders.
pelmora_test(files_e2e LABEL e2e
  SOURCES e2e/files_user_folder_test.cpp
  LIBS platform)
add_dependencies(files_e2e pelmora2)
