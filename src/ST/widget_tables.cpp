#include "ST/widget_tables.h"

// Null (0) until the game's loader fills them.
const char *chOkButton, *chCancelButton, *chSliderPlus, *chSliderMinus, *chSlider;
const char *chWindowMini, *chChangePlayerItem, *chChangePlayerListBack;
const char *chTEXT_NEW_PLAYER_HEADER, *chTEXT_NEW_PLAYER_PLEASE;
int iFontMainColor;
