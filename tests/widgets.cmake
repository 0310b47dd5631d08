# tests: widgets
# Buttons, sliders, text entry and the list box on the null GPU backend, input driven frame by
# frame. The text entry and list box read the tables' image and text slots (game_data).
pelmora_test(widgets_unit LABEL unit
  SOURCES
    unit/widgets_harness.cpp
    unit/widgets_button_test.cpp
    unit/widgets_slider_test.cpp
    unit/widgets_textbox_test.cpp
    unit/widgets_listbox_test.cpp
    unit/widgets_cursor_test.cpp
  LIBS ST game_data)

# The widget demo in a real window, driven with xdotool (needs DISPLAY, xdotool and import).
pelmora_test(widgets_e2e LABEL e2e
  SOURCES e2e/widgets_demo_test.cpp
  LIBS platform)
target_compile_definitions(widgets_e2e PRIVATE WIDGETDEMO_PATH="$<TARGET_FILE:widgetdemo>")
add_dependencies(widgets_e2e widgetdemo)
