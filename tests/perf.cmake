# tests: frame loop pacing, cut textures and the drawn picture
pelmora_test(perf_unit LABEL unit
  SOURCES unit/perf_loop_test.cpp unit/perf_trim_test.cpp unit/perf_layer_test.cpp
    unit/perf_memory_test.cpp unit/perf_presenter_test.cpp
  LIBS ST PkgConfig::MINIZIP PkgConfig::ZLIB)

pelmora_test(perf_gl LABEL gl
  SOURCES gl/perf_table_draw.cpp gl/perf_rest_draw.cpp
  LIBS ST PkgConfig::MINIZIP PkgConfig::ZLIB)

# The real game with its frame check on: frames shown in part against the same frames shown whole.
pelmora_test(perf_e2e LABEL e2e
  SOURCES e2e/frames_check_test.cpp
  LIBS platform)
add_dependencies(perf_e2e pelmora2 gamedata)
# Preloaded into the game by perf_e2e: a GL driver that answers as an accelerated one would
# (tests/e2e/accelerated_shim.c). Never instrumented: it is loaded ahead of the sanitizers.
add_library(accelerated_shim MODULE e2e/accelerated_shim.c)
target_compile_options(accelerated_shim PRIVATE -Wall -Wextra -fno-sanitize=all)
# GLFW looks up GLX through the shim, so the driver's GLX library must be among its own.
target_link_options(accelerated_shim PRIVATE -fno-sanitize=all -Wl,--no-as-needed)
target_link_libraries(accelerated_shim PRIVATE OpenGL::GL OpenGL::GLX X11 ${CMAKE_DL_LIBS})
target_compile_definitions(perf_e2e PRIVATE PELMORA_ACCELERATED_SHIM="$<TARGET_FILE:accelerated_shim>")
add_dependencies(perf_e2e accelerated_shim)

# The GL tests, the frame check and a drag in the real window again with every frame shown by a
# swap, as with an accelerated renderer (PELMORA_PRESENT_SWAP: a buffer of an age the driver does
# not tell counts as two frames old), so the swap path's frames in part are checked here too.
# Each program runs whole here; its tests also run one per process, where the heap is checked at
# exit. A whole program carries the fixtures' engine state from test to test, so under the
# sanitizers its leak check is left to those runs.
set(swap_env PELMORA_PRESENT_SWAP=2)
if(PELMORA_SANITIZE)
  list(APPEND swap_env ASAN_OPTIONS=detect_leaks=0)
endif()
foreach(t catalogue_gl data_gl engine_gl texture_copy_gl sprite_gl perf_gl settings_gl shell_gl text_gl
          tools_gl win_gl)
  add_test(NAME ${t}_swaps COMMAND ${t})
  set_tests_properties(${t}_swaps PROPERTIES LABELS gl RESOURCE_LOCK x_display ENVIRONMENT "${swap_env}")
endforeach()
# The frames in part again with buffers three frames old (a triple-buffered driver), and swaps
# forced with ages unknown (every frame whole).
foreach(age 3 0)
  add_test(NAME perf_gl_swaps_age${age} COMMAND perf_gl
           --gtest_filter=PerfLayer.PartialFrames*:PerfLayer.FramesThatDiffer*:PerfLayer.ASoftware*:PerfLayer.AFrameDrawnOutside*)
  set(age_env ${swap_env})
  list(TRANSFORM age_env REPLACE "^PELMORA_PRESENT_SWAP=.*" "PELMORA_PRESENT_SWAP=${age}")
  set_tests_properties(perf_gl_swaps_age${age} PROPERTIES LABELS gl RESOURCE_LOCK x_display ENVIRONMENT "${age_env}")
endforeach()
# In a folder of their own: the same tests on the copy path may run at the same time, and
# their screenshots have the same names.
foreach(t perf_e2e play_interact_e2e)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/swaps)
  add_test(NAME ${t}_swaps COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/own_display $<TARGET_FILE:${t}>
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/swaps)
  set_tests_properties(${t}_swaps PROPERTIES LABELS e2e PROCESSORS 2 ENVIRONMENT PELMORA_PRESENT_SWAP=2)
endforeach()
