# tests: win
# Scoring, the play panel, trophies and the level win. The panel and dialog tests run on the
# null GPU device against the generated game data (level, gui and trophy packs, fonts).
pelmora_test(win_unit LABEL unit
  SOURCES unit/win_score_test.cpp
          unit/win_trophies_test.cpp
          unit/win_panel_test.cpp
          unit/win_dialog_test.cpp
  LIBS game_shell)
if(TARGET gamedata)
  add_dependencies(win_unit gamedata)
endif()

# Scoring and the join effects on a real table cut from a synthetic picture; saves resumed into
# their win.
pelmora_test(win_play_unit LABEL unit
  SOURCES unit/play_interact_world.cpp
          unit/win_play_test.cpp
          unit/win_resume_test.cpp
  LIBS game_shell)

# The panel, a join popup, the win dialog and the trophy panel drawn by GL (screenshots kept).
pelmora_test(win_gl LABEL gl
  SOURCES gl/win_draw.cpp
  LIBS game_shell)
if(TARGET gamedata)
  add_dependencies(win_gl gamedata)
endif()

# A whole game with real X input on the real binary: menu, catalogue, play, the win and its files.
pelmora_test(win_e2e LABEL e2e
  SOURCES e2e/win_whole_game_test.cpp
  LIBS platform)
add_dependencies(win_e2e pelmora2)

# SIGKILL at random moments of the win of a resumed save; forks, so it has an executable of
# its own.
pelmora_test(win_kill_unit LABEL unit
  SOURCES unit/play_interact_world.cpp
          unit/win_kill_test.cpp
  LIBS game_shell)

# A new puzzle left during the sparkles after its last piece (Ctrl+Q, the exit button, Escape,
# the window closed): the win is recorded each time. Real binary, real X input.
pelmora_test(win_quit_e2e LABEL e2e
  SOURCES e2e/win_quit_test.cpp
  LIBS game_data platform)
add_dependencies(win_quit_e2e pelmora2)

# A win cut short on the real binary with real X input: killed right after its marked save lands
# (strace holds the scores file back), then another win and the resume; and won on a full
# disk (a small tmpfs; skipped, with the reason, where no mount is allowed).
pelmora_test(win_marked_e2e LABEL e2e
  SOURCES e2e/win_marked_test.cpp
  LIBS game_data platform)
add_dependencies(win_marked_e2e pelmora2)
