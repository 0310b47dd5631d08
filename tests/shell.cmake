# tests: game shell core
# The controller, the loading sequence and screen, and the small dialogs on the null GPU
# backend with the generated data (a scratch game folder linking build/game's packs).
pelmora_test(shell_unit LABEL unit
  SOURCES
    unit/shell_harness.cpp
    unit/shell_loading_test.cpp
    unit/shell_controller_test.cpp
    unit/shell_dialogs_test.cpp
  LIBS game_shell)
add_dependencies(shell_unit gamedata)

# The real game under Xvfb, driven with xdotool (needs DISPLAY and xdotool).
pelmora_test(shell_e2e LABEL e2e
  SOURCES e2e/shell_menu_test.cpp
  LIBS platform)
add_dependencies(shell_e2e pelmora2)

# The small screens drawn by GL from the generated data, kept as PNGs beside the test.
pelmora_test(shell_gl LABEL gl
  SOURCES gl/shell_draw.cpp
          gl/options_bar_draw.cpp
  LIBS game_shell)
add_dependencies(shell_gl gamedata)
