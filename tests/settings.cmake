# tests: settings, resolution screens, in-play options, score and leader boards
# The dialogs and boards on the null GPU backend with the generated data, through the shell
# harness (a scratch game and user folder, the controller loaded once).
pelmora_test(settings_unit LABEL unit
  SOURCES
    unit/shell_harness.cpp
    unit/settings_dialogs_test.cpp
    unit/settings_boards_test.cpp
  LIBS game_shell)
add_dependencies(settings_unit gamedata)

# The real game under Xvfb with a window manager, driven with xdotool (needs DISPLAY).
pelmora_test(settings_e2e LABEL e2e
  SOURCES e2e/settings_game_test.cpp
  LIBS game_data)
add_dependencies(settings_e2e pelmora2)

# The in-play options and the settings dialog drawn by GL (screenshots kept beside the test).
pelmora_test(settings_gl LABEL gl
  SOURCES gl/settings_draw.cpp
  LIBS game_shell)
add_dependencies(settings_gl gamedata)
