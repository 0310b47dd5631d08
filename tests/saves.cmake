# tests: saves (the saved-puzzle file, writing it from a puzzle in play, loading it back)
pelmora_test(saves_unit LABEL unit
  SOURCES unit/saves_format_test.cpp
          unit/saves_roundtrip_test.cpp
          unit/play_interact_world.cpp
  LIBS game_play)

# SIGKILL at random moments of a save's write; forks, so it has an executable of its own.
pelmora_test(saves_crash_unit LABEL unit
  SOURCES unit/saves_crash_test.cpp
  LIBS game_data)

# The saves page on the null GPU device with the generated game data.
pelmora_test(saves_page_unit LABEL unit
  SOURCES unit/catalogue_env.cpp
          unit/saves_page_test.cpp
  LIBS game_shell)
if(TARGET gamedata)
  add_dependencies(saves_page_unit gamedata)
endif()

# The controller's side: refilling the saves page, save and quit.
pelmora_test(saves_controller_unit LABEL unit
  SOURCES unit/shell_harness.cpp
          unit/saves_controller_test.cpp
  LIBS game_shell)
add_dependencies(saves_controller_unit gamedata)

# The real game under Xvfb with real X input: save on leaving, the saves page, resume, delete.
pelmora_test(saves_e2e LABEL e2e
  SOURCES e2e/saves_resume_test.cpp
  LIBS platform)
add_dependencies(saves_e2e pelmora2)

# Saves and the piece-count rule: every save written loads again over the shapes the rule allows;
# saves at and past each end of the rule.
pelmora_test(saves_min_rule_unit LABEL unit
  SOURCES unit/saves_min_rule_test.cpp
          unit/play_interact_world.cpp
  LIBS game_play)
