#include "ST/listbox.h"

#include <algorithm>

#include "ST/app.h"
#include "ST/button.h"
#include "ST/font.h"
#include "ST/input.h"
#include "ST/slider.h"
#include "ST/sprite.h"
#include "ST/widget_tables.h"
#include "platform/system.h"

namespace {

constexpr uint32_t kNameColour = 0xFF000000;
constexpr uint32_t kSelectedNameColour = 0xFFBD683D;
// A name keeps this far from the list's right edge (the row plate's rim and the paper's).
constexpr int kNameMargin = 16;

int QuadHeight(const JSPRITE& s) { return int(s.quad.v[1].y - s.quad.v[0].y); }

}  // namespace

JLISTBOX::JLISTBOX() : input(JINPUTNAME) {
    x = 100.0f;
    y = 100.0f;
    sx = 100.0f;
    sy = 100.0f;
    background = new JSPRITE(chChangePlayerListBack);
    background->SetPivot(0, 0);
    background->x = x;
    background->y = y;
    background->SetSize(int(sx), int(sy));
    highlight = new JSPRITE(chChangePlayerItem);
    rowHeight = highlight->imageHeight;
    scrollBar = new JVSLIDER_E(chSlider, chSliderMinus, chSliderPlus);
    scrollBar->minimum = scrollBar->maximum = scrollBar->value = 0.0f;
    scrollBar->length = sx;
    scrollBar->SetPosition(x + sx + 0.5f * scrollBar->w, y + 0.125f * scrollBar->h);
}

JLISTBOX::~JLISTBOX() {
    delete background;
    delete highlight;
    delete scrollBar;
}

void JLISTBOX::SetSize(int w, int h) {
    sx = float(w);
    sy = float(h);
    background->SetSize(w, h);
    scrollBar->SetPosition(x + sx + 0.5f * scrollBar->h, y + scrollBar->w / 6.0f);
    scrollBar->SetLength(0.6f * float(background->imageHeight));
}

int JLISTBOX::RowElement(int r) const {
    const int index = count - 1 - (r + scroll);
    return index >= 0 && index < int(elements.size()) ? index : -1;
}

bool JLISTBOX::OverScrollBar() const {
    if (scrollBar->dragging) return true;
    if (CircleHit(input, scrollBar->knobX, scrollBar->knobY, scrollBar->knobRadius)) return true;
    for (const JBUTTONMAP4* b : {scrollBar->up, scrollBar->down}) {
        if (MouseInRect(input, int(b->x - float(b->frameWidth / 2)), int(b->y - float(b->frameHeight / 2)),
                        b->frameWidth, b->frameHeight))
            return true;
    }
    return false;
}

int JLISTBOX::Update(int, float) {
    count = int(elements.size());
    const int rowPitch = QuadHeight(*highlight);
    visibleRows = rowPitch > 0 ? QuadHeight(*background) / rowPitch : count;
    if (visibleRows < count) {
        if (count > 0) scrollBar->Update(0, 0.0f);
        scrollBar->maximum = float(count - visibleRows);
        // The bar keeps its value when rows are removed; never scroll past the oldest row.
        scroll = std::clamp(int(scrollBar->value), 0, count - visibleRows);
    } else {
        scroll = 0;
    }
    if (input->left == 0 || rowHeight <= 0) return 0;
    // The rows reach under the scroll bar (the highlight is wider than the list): a press
    // on the bar scrolls, it does not pick the row beneath.
    if (visibleRows < count && OverScrollBar()) return 0;
    for (int r = 0; r < visibleRows; ++r) {
        const int index = RowElement(r);
        if (index < 0) break;
        if (MouseInRect(input, int(x), int(y + float(r * rowHeight)), highlight->imageWidth, rowHeight)) {
            for (auto& e : elements) e->selected = 0;
            elements[size_t(index)]->selected = 1;
            selected = index;
        }
    }
    return 0;
}

int JLISTBOX::Draw(int) {
    background->Draw(0);
    scrollBar->Draw(0);
    for (int r = 0; r < visibleRows; ++r) {
        const int index = RowElement(r);
        if (index < 0) break;
        JLISTBOX_ELEMENT& e = *elements[size_t(index)];
        const float rowTop = y + float(r * rowHeight);
        if (e.selected) highlight->DrawAt(x + float(highlightX), rowTop + float(highlightY));
        if (!e.font) continue;
        const int ty = int(rowTop + float(textY));
        const uint32_t saved = e.font->page->quad.colour;
        e.font->align = FONT_LEFT_MIDDLE;
        e.font->page->quad.colour = uint32_t(iFontMainColor);
        e.font->DrawPrintf(int(x + float(numberX)), ty, "%i", count - index);
        // Names come from folder names on disk: plain text, never a format.
        e.font->align = FONT_LEFT_MIDDLE;
        e.font->page->quad.colour = e.selected ? kSelectedNameColour : kNameColour;
        e.font->DrawTextFitted(int(x + float(nameX)), ty, e.text.c_str(), int(sx) - nameX - kNameMargin);
        e.font->page->quad.colour = saved;
    }
    if (!elements.empty() && elements[0]->font) elements[0]->font->page->quad.colour = 0xFFFFFFFF;
    return 0;
}

void JLISTBOX::AddElement(JFONT* font, const char* text) {
    for (auto& e : elements) e->selected = 0;
    auto element = std::make_unique<JLISTBOX_ELEMENT>();
    element->font = font;
    element->text = text ? text : "";
    element->selected = 1;
    elements.push_back(std::move(element));
    selected = int(elements.size()) - 1;
    count = int(elements.size());
    plat::LogLineOf("Element added ", selected);
}

int JLISTBOX::RemoveSelected() {
    if (elements.empty()) return 1;
    selected = std::clamp(selected, 0, int(elements.size()) - 1);
    elements.erase(elements.begin() + selected);
    if (selected != 0) --selected;
    if (int(scrollBar->value) > scrollBar->minimum) scrollBar->SetValue(float(int(scrollBar->value) - 1));
    if (!elements.empty()) elements[size_t(selected)]->selected = 1;
    count = int(elements.size());
    return 0;
}

const char* JLISTBOX::GetSelectedText() const {
    if (selected < 0 || selected >= int(elements.size())) return nullptr;
    return elements[size_t(selected)]->text.c_str();
}
