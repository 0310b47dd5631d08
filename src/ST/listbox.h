// The list of player names: rows shown newest first, numbered from 1, one selected and
// highlighted, with a vertical scroll bar once there are more rows than fit. Names are
// drawn as plain text whatever they hold, a long one smaller to stay within its row. Main
// thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ST/st.h"

struct JINPUT;
class JFONT;
class JSPRITE;
class JVSLIDER_E;

struct JLISTBOX_ELEMENT {
    JFONT* font = nullptr;  // not owned
    std::string text;       // the list keeps its own copy
    unsigned char selected = 0;
};

// x, y is the top-left corner; sx, sy hold the list's width and height in pixels.
class JLISTBOX : public JST::STO {
public:
    // Corner (100, 100), 100 x 100; the three sprites from chChangePlayerListBack,
    // chChangePlayerItem and chSlider / chSliderMinus / chSliderPlus (selected pack).
    JLISTBOX();
    ~JLISTBOX() override;
    JLISTBOX(const JLISTBOX&) = delete;
    JLISTBOX& operator=(const JLISTBOX&) = delete;

    // Scrolls and selects with the mouse; returns 0.
    int Update(int code, float step) override;
    int Draw(int code) override;
    int GetFlag() override { return 1; }

    void SetSize(int w, int h);
    // Appends a copy of `text`, selected alone.
    void AddElement(JFONT* font, const char* text);
    // Removes the selected element and selects the one before it; 1 on an empty list, else 0.
    int RemoveSelected();
    // The selected element's text (valid until it is removed); null on an empty list.
    const char* GetSelectedText() const;

    int visibleRows = 0;
    int count = 0;
    int selected = 0;  // index into elements
    int scroll = 0;    // how many of the newest elements are scrolled past
    int nameX = 100, numberX = 45, textY = 40, highlightY = 35;
    int rowHeight = 0;  // the highlight's image height
    int highlightX = 210;
    JSPRITE* background = nullptr;  // owned
    JSPRITE* highlight = nullptr;   // owned
    JVSLIDER_E* scrollBar = nullptr;  // owned
    JINPUT* input = nullptr;
    std::vector<std::unique_ptr<JLISTBOX_ELEMENT>> elements;

private:
    // The element shown in row r, or -1 when the row is empty.
    int RowElement(int r) const;
    // The mouse is on the scroll bar's knob or buttons, or the knob is being dragged.
    bool OverScrollBar() const;
};
