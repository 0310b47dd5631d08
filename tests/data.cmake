# tests: player data (profile, settings record, profile manager, scores file)
# Real files under a scratch $XDG_DATA_HOME; widgets on the null GPU backend with the widget
# fixture images, input driven frame by frame through JINPUT.
pelmora_test(data_unit LABEL unit
  SOURCES
    unit/widgets_harness.cpp
    unit/data_settings_test.cpp
    unit/data_profile_test.cpp
    unit/data_manager_test.cpp
    unit/data_crash_test.cpp
    unit/data_scores_test.cpp
    unit/data_hostile_test.cpp
  LIBS game_data ST)

# The profile manager drawn by GL from the generated gui pack and fonts (screenshots kept).
pelmora_test(data_gl LABEL gl
  SOURCES gl/data_manager_draw.cpp
  LIBS game_data ST)
if(TARGET gamedata)
  add_dependencies(data_gl gamedata)
endif()

# The real game under Xvfb with a save it cannot read beside one it can: the saves page says so.
pelmora_test(data_saves_notice_e2e LABEL e2e
  SOURCES e2e/data_saves_notice_test.cpp
  LIBS game_data)
add_dependencies(data_saves_notice_e2e pelmora2)
