// The few table values the engine's widgets read: the images of the list box, its slider and
// the name-entry dialog, that dialog's two texts and the main font colour. The engine owns
// them; the game's start-up loader fills them with the rest of its tables (GAME/data), before
// the first widget is made. Read-only after that, from any thread.
#pragma once

// images (entry names in the selected pack)
extern const char *chOkButton, *chCancelButton, *chSliderPlus, *chSliderMinus, *chSlider;
extern const char *chWindowMini, *chChangePlayerItem, *chChangePlayerListBack;
// texts of the name-entry dialog (UTF-8)
extern const char *chTEXT_NEW_PLAYER_HEADER, *chTEXT_NEW_PLAYER_PLEASE;
// 0xAARRGGBB colour of the main font's text
extern int iFontMainColor;
