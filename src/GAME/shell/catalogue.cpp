#include "GAME/shell/catalogue.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <pugixml.hpp>
#include <string>

#include "GAME/data/loader.h"
#include "GAME/data/piece_rule.h"
#include "GAME/data/tables.h"
#include "GAME/play/cut_pattern.h"
#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/sound.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/system.h"


namespace {

constexpr int kPerPage = 8;

// The thumbnail entry of the selected pack with its texels decoded only when it is drawn, so
// a catalogue of many pictures costs their sizes, not their texels; with no pack selected, the
// file of that name. The renderer's last texture size is the thumbnail's.
JINTEX LoadThumbnail(const char* name) {
    JGRAFIX* g = JINNAME;
    if (!g || !name) return nullptr;
    return fileSys.chPackName ? g->TextureLoadZip(fileSys.chPackName, name, fileSys.chPackPass, true)
                              : g->TextureLoad(name);
}

}  // namespace

// ---- the cut of a thumbnail ----

int GridCount(int w, int h, int Min) {
    const CUT_GRID g = CutGrid(w, h, Min);
    return g.cols * g.rows;
}

FRAME_CUT FrameCut(int w, int h, int amount, uint32_t* seed, bool* clamped) {
    const int lg = std::max(w, h), sh = std::max(1, std::min(w, h));
    FRAME_CUT cut;
    if (amount <= 0) {
        const int side = RandomInt(seed, 3, 12, 0);
        cut.Min = side;
        cut.amount = int(double(lg) / double(sh) * side + 0.5) * side;
    } else {
        // Single-precision ratio and product, then the root in double: the badge's Min is
        // fixed by this arithmetic (the generator checks its amounts against it).
        const float r = float(sh) / float(lg);
        const float t = 4.0f * r * float(amount);
        const int s = int(std::sqrt(double(t)) / (2.0 * double(r)));
        cut.Min = s > 0 ? std::min(amount / s, s) : 0;
        cut.amount = amount;
    }
    const int allowed = CutClampShortSide(lg, sh, cut.Min, kCatalogueMinSide);
    const bool out = allowed != cut.Min || allowed == 0;
    if (out) {
        cut.Min = allowed;
        cut.amount = allowed > 0 ? GridCount(lg, sh, cut.Min) : 0;
    }
    if (clamped) *clamped = out;
    return cut;
}

// ---- FRAME ----

FRAME::FRAME(const char* thumbnail) : JBUTTON(LoadThumbnail(thumbnail)) {
    // The whole texture, as a sprite loaded by name has it, before it comes off the edge.
    SetUV(0.0f, 0.0f, 1.0f, 1.0f);
    Tilt(thumbnail);
}

FRAME::FRAME(const char* thumbnail, int amount, bool rotation) : FRAME(thumbnail) {
    bool clamped = false;
    const FRAME_CUT cut = FrameCut(ThumbWidth(), ThumbHeight(), amount, &JGAMENAME->seed, &clamped);
    if (clamped && cut.Min == 0)
        plat::LogLine("catalogue: picture '" + adrSm + "' is too long and thin to be cut into pieces");
    else if (clamped)
        plat::LogLine("catalogue: picture '" + adrSm + "' amount " + std::to_string(amount) +
            " is out of range; cut " + std::to_string(cut.Min) + " along the short side (" +
            std::to_string(cut.amount) + " pieces)");
    Min = cut.Min;
    rot = rotation ? 1 : 0;
    SetNumberLabel(label.get(), cut.amount, -1, rot);
}

void FRAME::Tilt(const char* thumbnail) {
    adrSm = thumbnail ? thumbnail : "";
    JGRAFIX* g = JINNAME;
    if (g && quad.tex && quad.tex != g->GetDefaultTexture()) {
        imageW = g->TextureWidth(quad.tex);
        imageH = g->TextureHeight(quad.tex);
        if (fileSys.chPackName) {
            thumbPack = fileSys.chPackName;
            thumbPass = fileSys.chPackPass ? fileSys.chPackPass : "";
        }
    }
    ClampUV();
    angle = RandomFloat(&JGAMENAME->seed, -fMaxFrameRotation, fMaxFrameRotation, 0);
    label = std::make_unique<NUMBER_LABEL>();
}

int FRAME::Update(int code, float step) {
    return JBUTTON::Update(code, step);
}

// The image's own size, not the renderer's last recorded one: a thumbnail that failed to
// load is the 8 x 8 default texture, square.
int FRAME::ThumbWidth() const {
    if (imageW > 0) return imageW;
    const int w = render ? render->TextureWidth(quad.tex) : -1;
    return w > 0 ? w : 8;
}

int FRAME::ThumbHeight() const {
    if (imageH > 0) return imageH;
    const int h = render ? render->TextureHeight(quad.tex) : -1;
    return h > 0 ? h : 8;
}

void FRAME::FitThumbnail(int w, int h) {
    JGRAFIX* g = render;
    if (!g || !quad.tex || quad.tex == g->GetDefaultTexture() || thumbPack.empty()) return;
    if (quad.tex->remakeFailed) {
        // Its entry is damaged: the default texture from now on, as for a load that failed.
        g->TextureRelease(quad.tex);
        quad.tex = g->GetDefaultTexture();
        return;
    }
    if (w < 1 || h < 1 || (w == fitW && h == fitH)) return;
    int tw = 0, th = 0;
    plat::FitImageSize(imageW, imageH, w, h, &tw, &th);
    fitW = w;
    fitH = h;
    if (tw == g->TextureWidth(quad.tex) && th == g->TextureHeight(quad.tex)) return;
    JINTEX t = g->TextureLoadZip(thumbPack.c_str(), adrSm.c_str(), thumbPass.c_str(), true, w, h);
    if (!t || t == g->GetDefaultTexture()) return;
    g->TextureRelease(quad.tex);
    quad.tex = t;
}

void FRAME::DrawThumbnail(const NUMBER_LABEL* label, const FRAME* f,
                          const THUMBNAIL_PLATES& plates) {
    if (!label || !f) return;
    const float w = f->quad.v[2].x - f->quad.v[0].x, h = f->quad.v[2].y - f->quad.v[0].y;
    const float cx = f->x + 0.5f * w, cy = f->y + 0.5f * h;
    const int boxH = label->height;
    if (JSPRITE* plate = plates.badge) {
        plate->SetSize(label->numberWidth, boxH);
        plate->SetAnchor(4);
        plate->DrawAt(float(int(cx)), float(int(cy)));
    }
    if (JSPRITE* icon = label->flag ? plates.rotYes : plates.rotNo) {
        icon->SetSize(boxH, boxH);
        icon->SetAnchor(4);
        icon->DrawAt(float(int(cx)), float(int(cy)));
    }
    if (!fontMain) return;
    fontMain->align = FONT_BOTTOM_RIGHT;
    fontMain->page->quad.colour = uint32_t(iFontMainColor);
    fontMain->DrawPrintf(int(cx - float(boxH) - 5.0f), int(cy - 5.0f), "%i", label->number);
    if (label->percent < 0) return;
    const float top = f->y - 0.5f * h;
    if (JSPRITE* plate = plates.badge) {
        plate->SetSize(label->percentWidth, boxH);
        plate->SetAnchor(2);
        plate->DrawAt(float(int(cx)), float(int(top)));
    }
    fontMain->align = FONT_TOP_RIGHT;
    fontMain->page->quad.colour = uint32_t(iFontMainColor);
    fontMain->DrawPrintf(int(cx - 5.0f), int(top + 5.0f), "%i %%", label->percent);
}

// ---- FRAMES_GROUP ----

namespace {

// Half the extent of a w x h rectangle turned by angle, along x (or, with w and h swapped,
// along y).
float HalfExtent(float w, float h, float angle) {
    return 0.5f * (std::fabs(w * std::cos(angle)) + std::fabs(h * std::sin(angle)));
}

// Centre c of something `half` wide each way moved just far enough to lie within 0..size
// (centred when it is wider than that).
float KeepWithin(float c, float half, int size) {
    if (2.0f * half >= float(size)) return 0.5f * float(size);
    return std::clamp(c, half, float(size) - half);
}

}  // namespace

void KeepButtonOnScreen(JSPRITE& b, int halfW, int halfH, int W, int H) {
    b.x = KeepWithin(b.x, float(halfW), W);
    b.y = KeepWithin(b.y, float(halfH), H);
}

FRAMES_GROUP::FRAMES_GROUP(const pugi::xml_node& group) {
    {
        PACK_SCOPE menu(chMenuPack);
        nextButton = new JBUTTONMAP4(chNextPage);
        prevButton = new JBUTTONMAP4(chPrevPage);
    }
    PACK_SCOPE thumbnails(chPrePack);
    for (const pugi::xml_node& pic : group.children()) {
        if (frames.size() == size_t(kCataloguePictures)) break;
        const char* thumbnail = pic.attribute("adrSm").as_string();
        const int amount = TableInt(pic.attribute("amount").value());
        current = new FRAME(thumbnail, amount, pic.attribute("rot").as_bool());
        current->adrFm = pic.attribute("adrFm").as_string();
        frames.push_back(current);
    }

    plateBorder = std::max(iCountPixelForFrame, 0);
    const int count = int(frames.size());
    // A fresh group shows its second picture selected; a group of one can only select its first.
    selected = count > 1 ? 1 : 0;
    UpdatePageButtons();
    pages = count / kPerPage + (count % kPerPage != 0 ? 1 : 0);
}

FRAMES_GROUP::~FRAMES_GROUP() {
    for (FRAME* f : frames) delete f;
    delete nextButton;
    delete prevButton;
}

FRAME* FRAMES_GROUP::Selected() const {
    if (selected < 0 || selected >= int(frames.size())) return nullptr;
    return frames[size_t(selected)];
}

int FRAMES_GROUP::PageEnd() const {
    return std::min(int(frames.size()), kPerPage * page + kPerPage);
}

void FRAMES_GROUP::UpdatePageButtons() {
    const int count = int(frames.size());
    const bool paged = count > 7;
    const bool prev = paged && page >= 1;
    const bool next = paged && page < (count - 1) / kPerPage;
    prevButton->enabled = prev ? 1 : 0;
    prevButton->ShowFrame(prev ? JBUTTONMAP4::NORMAL : JBUTTONMAP4::DISABLED);
    nextButton->enabled = next ? 1 : 0;
    nextButton->ShowFrame(next ? JBUTTONMAP4::NORMAL : JBUTTONMAP4::DISABLED);
}

int FRAMES_GROUP::Update() {
    if (frames.empty()) return EMPTY;
    for (int i = kPerPage * page; i < PageEnd(); ++i) {
        const int r = frames[size_t(i)]->Update(0, 0.0f);
        if (r == 1 || r == 2) {
            selected = i;
            JSOUND::Play(sndPuzzleSelection);
            return i;
        }
        if (r == 3) {
            selected = i;
            return START;
        }
    }
    UpdateArrows();
    return 0;
}

void FRAMES_GROUP::UpdateArrows() {
    if (nextButton->Update(0, 0.0f) && nextButton->enabled) {
        ++page;
        selected = kPerPage * page;
        UpdatePageButtons();
    }
    if (prevButton->Update(0, 0.0f) && prevButton->enabled) {
        --page;
        selected = kPerPage * page;
        UpdatePageButtons();
    }
}

int PageOffset(int W) {
    const int book = int(float(W) * fOptSizeDRX) - int(float(W) * fOptSizeULX);
    return std::clamp(iOffsetFromPage, 0, std::max(book / 4, 0));
}

int BookWidening(int W) {
    const int l = int(float(W) * fOptSizeULX), r = int(float(W) * fOptSizeDRX);
    // The left page shows all but its spine column; the pages are apart by about
    // (l + r - W) / 2 when that is more than nothing.
    return l + r > W ? (l + r - W + 1) / 2 + 1 : 0;
}

BOOK_AREA BookArea(int W, int H) {
    // Products in single precision, as the tuning values are floats (1920 x 0.9f is 1728).
    const int l = int(float(W) * fOptSizeULX), r = int(float(W) * fOptSizeDRX);
    const int t = int(float(H) * fOptSizeULY), b = int(float(H) * fOptSizeDRY);
    // Each page is (r - l) / 4 off the screen's centre and half the screen less l wide (and
    // wider by BookWidening); both pages are the book's height, centred on the screen. For
    // values centred on the screen this gives l, t, r and b again.
    const int widen = BookWidening(W);
    return {(W + 3 * l - r) / 4 - widen / 2, (H + t - b) / 2, (3 * W + r - 3 * l) / 4 + widen / 2,
            (H + b - t) / 2};
}

BOOK_AREA FRAMES_GROUP::CardsRect(int W, int H, int tabsReach) {
    const BOOK_AREA book = BookArea(W, H);
    // A low book keeps half its height for the cards.
    const int inset = std::min(40, std::max((book.bottom - book.top) / 4, 0));
    BOOK_AREA r{book.left + PageOffset(W), book.top + inset, book.right - PageOffset(W),
                book.bottom - inset};
    if (tabsReach > 0) r.left = std::min(std::max(r.left, tabsReach - kTabReach), r.right);
    return r;
}

void FRAMES_GROUP::RelayoutFramesInScreen(int W, int H) {
    if (frames.empty()) return;
    const BOOK_AREA r = CardsRect(W, H, tabsReach);
    RelayoutFrames(r.left, r.top, r.right, r.bottom, W, H);
}

namespace {

// How far a card with its badges reaches from its centre: left, right, up, down.
struct Reach {
    float l, r, t, b;
};

// f drawn w x h with a border of `border` around it: the white card turned by its tilt, the
// picture's unturned corners (the badges hang on them) and the badges themselves.
Reach CardReach(const FRAME& f, float w, float h, int border) {
    const float cw = w + float(border), ch = h + float(border);
    const float hx = HalfExtent(cw, ch, f.angle), hy = HalfExtent(ch, cw, f.angle);
    Reach e{std::max(hx, 0.5f * w), std::max(hx, 0.5f * w), std::max(hy, 0.5f * h), std::max(hy, 0.5f * h)};
    if (const NUMBER_LABEL* label = f.label.get()) {
        // The count's plate and the rotation icon (a square) on it; the progress plate.
        const float wide = float(std::max({label->numberWidth, label->height,
                                           label->percent >= 0 ? label->percentWidth : 0}));
        e.l = std::max(e.l, wide - 0.5f * w);
        e.t = std::max(e.t, float(label->height) - 0.5f * h);
        if (label->percent >= 0) e.b = std::max(e.b, float(label->height) - 0.5f * h);
    }
    return e;
}

// Centre c of something reaching lo below it and hi above it moved just far enough to lie in
// a..b (centred between them when it does not fit).
float KeepIn(float c, float lo, float hi, float a, float b) {
    if (lo + hi >= b - a) return 0.5f * (a + b + lo - hi);
    return std::clamp(c, a + lo, b - hi);
}

}  // namespace

void FRAMES_GROUP::RelayoutFrames(int left, int top, int right, int bottom, int W, int H) {
    if (frames.empty()) return;
    plat::LogLine("Saves reset...");
    if (W <= 0 || H <= 0) {
        W = JINNAME->GetScreenWidth();
        H = JINNAME->GetScreenHeight();
    }
    const int cellW = (right - left) / 4, cellH = (bottom - top) / 2;
    const int x0 = left - cellW / 2;
    const int rowY1 = top + cellH - cellH / 2;
    const int rowY2 = top + 2 * cellH - cellH / 2;
    // The room on the book, within its rim and the screen.
    const BOOK_AREA book = BookArea(W, H);
    // Right of the tabs, but for the few pixels their ends tuck under the first column.
    const float roomL = float(std::max({book.left + kBookRim, tabsReach - kTabTuck, 0}));
    const float roomT = float(std::max(book.top + kBookRim, 0));
    const float roomR = float(std::min(book.right - kBookRim, W)), roomB = float(std::min(book.bottom - kBookRim, H));
    const float roomW = std::max(roomR - roomL, 1.0f), roomH = std::max(roomB - roomT, 1.0f);
    plateBorder = std::clamp(iCountPixelForFrame, 0, int(std::min(roomW, roomH)) / 4);
    int slot = 0;
    for (FRAME* f : frames) {
        const int c = slot % kPerPage + 1;
        ++slot;
        const int k = c <= 4 ? c : c - 4;
        // Columns 1-2 and 3-4 lean toward each other: two facing pages.
        const double d = (c % 2 == 1) ? 0.1 : -0.1;
        f->x = float(d * cellW + double(cellW * k + x0));
        f->y = c <= 4 ? float(0.1 * cellH + rowY1 + iCountPixelForFramesOffset)
                      : float(-0.1 * cellH + rowY2 + iCountPixelForFramesOffset);
        const int w = f->ThumbWidth(), h = f->ThumbHeight();
        // The picture's size for a side of s; smaller while the card and its badges would not
        // fit on the book.
        auto size = [&](float s) {
            return w > h ? std::pair{int(s), int(s * float(h) / float(w))}
                         : std::pair{int(s * float(w) / float(h)), int(s)};
        };
        auto fits = [&](float s) {
            const auto [pw, ph] = size(s);
            const Reach e = CardReach(*f, float(pw), float(ph), plateBorder);
            return e.l + e.r <= roomW && e.t + e.b <= roomH;
        };
        float s = std::max(float(cellW) * fSizeOfFramesInPercent, 0.0f);
        if (!fits(s)) {
            float lo = 0.0f, hi = s;
            for (int i = 0; i < 16; ++i) {
                const float mid = 0.5f * (lo + hi);
                (fits(mid) ? lo : hi) = mid;
            }
            s = lo;
        }
        const auto [pw, ph] = size(s);
        f->SetFrameSize(pw, ph);
        f->SetAnchor(0);
        const Reach e = CardReach(*f, float(pw), float(ph), plateBorder);
        f->x = KeepIn(f->x, e.l, e.r, roomL, roomR);
        f->y = KeepIn(f->y, e.t, e.b, roomT, roomB);
        // The clickable box is larger than the picture drawn.
        f->frameWidth = int(float(f->frameWidth) * fFramesExtraBoundbox);
        f->frameHeight = int(float(f->frameHeight) * fFramesExtraBoundbox);
    }
    nextButton->x = float(int(0.65 * right));
    nextButton->y = float(int(0.98 * bottom));
    prevButton->x = float(int(0.51 * right));
    prevButton->y = nextButton->y;
    counterX = right - 100;
    counterY = bottom - 80;
}

void FRAMES_GROUP::Draw(const THUMBNAIL_PLATES& plates) {
    if (frames.empty()) return;
    JGRAFIX* g = JINNAME;
    g->SetFilter(true);
    JSPRITE* shadow = plates.shadow;
    JSPRITE* white = plates.white;
    // Only the page shown keeps its thumbnails' texels: paging through a long group costs one
    // page, not the group.
    if (drawnPage != page) LetGoPage();
    drawnPage = page;
    const float scale = g->ViewScale();
    for (int i = kPerPage * page; i < PageEnd(); ++i) {
        FRAME* f = current = frames[size_t(i)];
        const float fw = f->quad.v[2].x - f->quad.v[0].x, fh = f->quad.v[2].y - f->quad.v[0].y;
        f->FitThumbnail(int(std::ceil(std::fabs(fw) * scale)), int(std::ceil(std::fabs(fh) * scale)));
        const int plateW = int(float(plateBorder) + fw);
        const int plateH = int(float(plateBorder) + fh);
        if (i == selected && shadow) {
            shadow->SetSize(plateW, plateH);
            shadow->SetAnchor(0);
            shadow->x = float(int(f->x + 10.0f));
            shadow->y = float(int(f->y + 10.0f));
            shadow->angle = f->angle;
            shadow->Draw(0);
        }
        if (white) {
            white->SetSize(plateW, plateH);
            white->sx = white->sy = 1.0f;
            white->SetAnchor(0);
            white->x = float(int(f->x));
            white->y = float(int(f->y));
            white->angle = f->angle;
            white->Draw(0);
        }
        f->Draw(0);
        FRAME::DrawThumbnail(f->label.get(), f, plates);
    }
    nextButton->Draw(0);
    prevButton->Draw(0);
    if (pages > 1 && fontBig) {
        // In the ink of the page; the font's own colour goes back for its other users.
        const uint32_t saved = fontBig->page->quad.colour;
        fontBig->page->quad.colour = uint32_t(iFontMainColor);
        fontBig->DrawPrintf(counterX, counterY, "%i/%i", page + 1, pages);
        fontBig->page->quad.colour = saved;
    }
    g->SetFilter(false);
    if (white) white->angle = 0.0f;
    if (shadow) shadow->angle = 0.0f;
}

void FRAMES_GROUP::LetGoPage() {
    JGRAFIX* g = JINNAME;
    const int end = std::min(int(frames.size()), kPerPage * drawnPage + kPerPage);
    for (int i = std::max(kPerPage * drawnPage, 0); g && i < end; ++i)
        g->LetGoTexture(frames[size_t(i)]->quad.tex);
    drawnPage = -1;
}

// ---- reading the file ----

std::size_t CatalogueParseBytes(const std::string& xml) {
    // What the parser spends on an element or a text, and on an attribute (64-bit).
    constexpr std::size_t kNode = 64, kAttribute = 40;
    std::size_t nodes = 0, attributes = 0;
    bool afterTag = false;
    for (size_t i = 0; i < xml.size(); ++i) {
        const char c = xml[i];
        if (c == '<') {
            // Every tag but an end tag may make a node; a text may follow any tag.
            if (i + 1 == xml.size() || xml[i + 1] != '/') ++nodes;
            afterTag = false;
        } else if (c == '>') {
            afterTag = true;
        } else if (c == '=') {
            ++attributes;
        } else if (afterTag && c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            ++nodes;
            afterTag = false;
        }
    }
    return nodes * kNode + attributes * kAttribute;
}

int LoadCatalogue(const char* path, int W, int H, std::vector<FRAMES_GROUP*>& groups, int tabsReach) {
    const std::string name = path ? path : "";
    pugi::xml_document doc;
    std::string bytes;
    if (!plat::ReadAll(name, bytes, plat::kMaxDataFileBytes)) {
        plat::LogLine("catalogue: " + name + " cannot be read; no pictures to choose");
        return 0;
    }
    // Small elements can make a parsed document many times the size of its file.
    if (const std::size_t parsed = CatalogueParseBytes(bytes); parsed > kCatalogueParseBytes) {
        plat::LogLine("catalogue: " + name + " would take " + std::to_string(parsed >> 20) +
                      " MB to read (at most " + std::to_string(kCatalogueParseBytes >> 20) +
                      "); no pictures to choose");
        return 0;
    }
    const pugi::xml_parse_result read =
        doc.load_buffer_inplace(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!read) {
        plat::LogLine("catalogue: " + name + " not read (" + read.description() + "); no pictures to choose");
        return 0;
    }
    int added = 0, skipped = 0;
    for (const pugi::xml_node& node : doc.first_child().children()) {
        if (added == kCatalogueGroups) {
            ++skipped;
            continue;
        }
        auto* group = new FRAMES_GROUP(node);
        group->tabsReach = tabsReach;
        group->RelayoutFramesInScreen(W, H);
        groups.push_back(group);
        ++added;
        const size_t n = group->frames.size();
        if (n < 2)
            plat::LogLine("catalogue: group " + std::to_string(groups.size()) + " has " + std::to_string(n) +
                (n == 1 ? " picture" : " pictures; its tab stays empty"));
        if (n == size_t(kCataloguePictures) && std::distance(node.begin(), node.end()) > kCataloguePictures)
            plat::LogLine("catalogue: group " + std::to_string(groups.size()) + " holds more than " +
                          std::to_string(kCataloguePictures) + " pictures; the rest are left out");
    }
    if (skipped > 0)
        plat::LogLine("catalogue: " + name + " holds " + std::to_string(added + skipped) + " groups; the " +
                      std::to_string(skipped) + " after the first " + std::to_string(kCatalogueGroups) +
                      " are left out");
    if (added < 4)
        plat::LogLine("catalogue: " + name + " holds " + std::to_string(added) +
            " groups; the tabs beyond them stay empty");
    return added;
}
