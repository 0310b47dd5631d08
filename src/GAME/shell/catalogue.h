// The catalogue of pictures: "pzls.xml" read into picture groups (FRAMES_GROUP), each a paged
// list of thumbnail buttons (FRAME) that also carry what starting their picture needs. Read once
// while the controller is built on the loading thread (under frameLock); updated and drawn on
// the main thread. A damaged catalogue never fails: what cannot be used is left out, logged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ST/button.h"
#include "ST/font.h"

namespace pugi {
class xml_node;
}

// Pieces along the short side of a picture, and the piece count its badge shows.
struct FRAME_CUT {
    int Min = 0;
    int amount = 0;
};

// The fewest pieces along a catalogue cut's short side: fewer leaves no inner edge to cut
// along. The most is the piece-count rule's (GAME/data/piece_rule.h) for the thumbnail's shape.
inline constexpr int kCatalogueMinSide = 2;

// The cut of a thumbnail of w x h pixels for the catalogue's amount. amount 0 (or, as a damaged
// file may hold, below 0): a side of RandomInt(3, 12) from seed and the grid count of that side;
// otherwise the side s with r*s*s = amount (r = short / long), Min = min(amount / s, s). A Min
// below kCatalogueMinSide or past what the piece-count rule allows for the shape is clamped and
// the badge then shows the grid count of the clamped side; `clamped` (may be null) tells so. A
// shape the rule cannot cut at all gives Min 0 and amount 0. w, h > 0.
FRAME_CUT FrameCut(int w, int h, int amount, uint32_t* seed, bool* clamped = nullptr);
// Pieces of a cut with Min along the short side of a w x h picture: trunc(long/short*Min+0.5)*Min.
int GridCount(int w, int h, int Min);

// The shared plates and icons drawn around thumbnails (in the game, the loading thread's; not
// owned). A null entry is not drawn.
struct THUMBNAIL_PLATES {
    JSPRITE* shadow = nullptr;  // under the selected thumbnail, offset (+10, +10)
    JSPRITE* white = nullptr;   // the card behind every thumbnail
    JSPRITE* badge = nullptr;   // translucent plate behind the numbers
    JSPRITE* rotYes = nullptr;  // rotation on
    JSPRITE* rotNo = nullptr;   // rotation off
};

// A thumbnail button of the catalogue or of the saves page. Its texture is the thumbnail; the
// position and size come from the owner's layout; the angle is a random tilt.
class FRAME : public JBUTTON {
  public:
    // Saves-page form: the button from the thumbnail entry of the selected pack, its texels
    // decoded only when it is drawn (a failed load gives the 8x8 default texture), texture
    // coordinates off the edge, the random tilt; Min 0, an empty label.
    explicit FRAME(const char* thumbnail);
    // Catalogue form: as above; then Min and the badge from amount (FrameCut, with the game's
    // seed) and the rotation flag.
    FRAME(const char* thumbnail, int amount, bool rot);

    // JBUTTON's result: 0 outside, 1 left press, 2 right press, 3 double click.
    int Update(int code, float step) override;
    // The pieces/rotation badge at the lower right and, when label->percent >= 0, the progress
    // badge at the upper right of f, on the plates given. Main thread.
    static void DrawThumbnail(const NUMBER_LABEL* label, const FRAME* f,
                              const THUMBNAIL_PLATES& plates);
    // Width and height of the thumbnail image in pixels (8 x 8 for the default texture), however
    // small its texels are decoded.
    int ThumbWidth() const;
    int ThumbHeight() const;
    // Before the thumbnail is drawn at w x h pixels of the back buffer: its texels are to be
    // decoded at most at that size (a texture of that size, decoded when drawn, takes the
    // place of one of another size). A thumbnail whose texels failed to decode takes the
    // default texture instead, for good (its decode logged the failure once). Main thread.
    void FitThumbnail(int w, int h);

    std::string adrFm;     // picture entry in the low pack (catalogue), picture name (saves page)
    std::string adrSm;     // thumbnail entry the texture was loaded from
    std::string savePath;  // empty in the catalogue; the save file's full path on the saves page
    int32_t Min = 0;       // pieces along the short side (catalogue)
    uint8_t rot = 0;       // rotation on
    std::unique_ptr<NUMBER_LABEL> label;

  private:
    // Both forms after the button is made: the entry name, coordinates off the texture's edge,
    // the random tilt and an empty label.
    void Tilt(const char* thumbnail);

    // Where the thumbnail's texels come from (empty pack: not from a pack, never refitted) and
    // the image's own size, which the layout and the cut follow.
    std::string thumbPack, thumbPass;
    int imageW = 0, imageH = 0;
    int fitW = 0, fitH = 0;  // the fit box the texture was made for
};

// What the catalogue takes from "pzls.xml": the groups its tabs can show and a bounded number
// of pictures in each (the rest is left out with a log line), so its memory and loading time
// do not grow with the file.
inline constexpr int kCatalogueGroups = 5;
inline constexpr int kCataloguePictures = 1000;

// The thumbnails' inset from the book's edges (iOffsetFromPage) on a screen W wide: at most a
// quarter of the book's width, so the thumbnails always keep half of it.
int PageOffset(int W);
// What the book's two pages cover on a W x H screen. The pages are centred on the screen, so
// this is the rectangle of the book's values (opt_size_*) only when it is centred too; the
// tiles may draw a pixel or two more, and never less.
struct BOOK_AREA {
    int left = 0, top = 0, right = 0, bottom = 0;
};
BOOK_AREA BookArea(int W, int H);
// How much wider than the book's values make them each page is drawn on a screen W wide, so
// that the two pages meet at the spine (0 unless opt_size_ULX + opt_size_DRX passes 1).
int BookWidening(int W);
// The room left for cards and their badges: the book within its rim.
inline constexpr int kBookRim = 10;
// The tabs' right ends stand this far into the cards' rectangle, as the default values place
// them; a card's left edge keeps clear of them but for kTabTuck pixels (at 1024 x 768 with the
// default values a tab's end lies some 5 pixels under the first column).
inline constexpr int kTabReach = 47;
inline constexpr int kTabTuck = 8;
// Moves a button halfW and halfH from its centre each way so that it lies on a W x H screen;
// one that is already there does not move.
void KeepButtonOnScreen(JSPRITE& b, int halfW, int halfH, int W, int H);

// One catalogue tab's pictures, eight to a page (page p shows indices 8p to 8p + 7).
class FRAMES_GROUP {
  public:
    // One FRAME per child node of group, up to kCataloguePictures (thumbnails from the pre
    // pack), and the two page arrows (menu pack); the pack selection is left as it was. Loading
    // thread under frameLock, or main thread.
    explicit FRAMES_GROUP(const pugi::xml_node& group);
    ~FRAMES_GROUP();
    FRAMES_GROUP(const FRAMES_GROUP&) = delete;
    FRAMES_GROUP& operator=(const FRAMES_GROUP&) = delete;

    // Once a frame while the tab is shown: EMPTY; START a thumbnail double-clicked; the index of
    // a pressed thumbnail (selected, with the selection sound); else 0 (the arrows page).
    enum : int { EMPTY = -1, START = 999 };
    int Update();
    // The page: plates, thumbnails (each decoded at most at the size drawn), badges, arrows and
    // "page/pages" when there is more than one. The thumbnails of the page drawn before, when it
    // was another, let go of their texels.
    void Draw(const THUMBNAIL_PLATES& plates = {});
    // The thumbnails drawn last let go of their texels (decoded again when drawn): for a group
    // no longer shown.
    void LetGoPage();
    void UpdatePageButtons();
    // The page arrows: an enabled one that reports a click pages by one and selects the page's
    // first picture (the saves page pages the same way).
    void UpdateArrows();
    // Lays every thumbnail out for a W x H screen (in CardsRect); nothing for an empty group.
    void RelayoutFramesInScreen(int W, int H);
    // The rectangle whose cells the cards of a W x H screen stand in: the book's, inset by
    // offset_from_page and 40 pixels, and beginning no further left than the tabs allow
    // (tabsReach - kTabReach; tabsReach 0: no tabs).
    static BOOK_AREA CardsRect(int W, int H, int tabsReach);
    // The layout in the rectangle given, each card with its badges kept on the book of the
    // W x H screen (the renderer's when not given), made smaller where the book has no room.
    void RelayoutFrames(int left, int top, int right, int bottom, int W = 0, int H = 0);
    // The selected picture, or null when the group has none to start.
    FRAME* Selected() const;

    int32_t selected = 1;  // the second picture of a fresh group (the first when it has one)
    int32_t page = 0;
    int32_t pages = 0;
    int32_t counterX = 0, counterY = 0;
    FRAME* current = nullptr;           // the frame last made or drawn
    std::vector<FRAME*> frames;         // owned, in file order
    JBUTTONMAP4* nextButton = nullptr;  // owned
    JBUTTONMAP4* prevButton = nullptr;  // owned
    // The x of the book's tabs' right ends (FRAMES_PANEL::TabsReach), which the cards keep
    // clear of; 0 for none. Set before the layout.
    int tabsReach = 0;
    // The white card's border around each picture: iCountPixelForFrame, less on a book too
    // small for it. Set by the layout.
    int plateBorder = 0;

  private:
    int PageEnd() const;  // one past the last index of the shown page
    int drawnPage = -1;   // the page whose thumbnails were drawn last
};

// Bytes the parsed document of an XML text would take at most: its elements, texts and
// attributes at what the parser spends on each. A catalogue over kCatalogueParseBytes is not
// read: only millions of tiny elements come near it (8 MB of ordinary pictures take 30 MB).
std::size_t CatalogueParseBytes(const std::string& xml);
inline constexpr std::size_t kCatalogueParseBytes = std::size_t(40) << 20;

// Reads the catalogue file at path and appends one laid-out group per child of its root, up to
// kCatalogueGroups, to groups (W x H: the screen). A file that is missing, does not parse or
// would parse into more than kCatalogueParseBytes adds nothing. Returns the number of groups
// added; every problem is logged.
// tabsReach: as FRAMES_GROUP::tabsReach, for the groups' first layout.
int LoadCatalogue(const char* path, int W, int H, std::vector<FRAMES_GROUP*>& groups,
                  int tabsReach = 0);
