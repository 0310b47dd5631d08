// The table's two viewing tools: the floating preview (a small copy of the whole picture on
// a white card, shown at three sizes, dragged anywhere on the screen and closed with its own
// button) and the magnifier lens (the table under the mouse, enlarged from the scene texture
// in the overlay pass). The table owns the preview frame and the lens sprite and switches
// them for the play panel (ToggleFlyFrame, ToggleMagnifier). Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "ST/st.h"

struct JINPUT;
class JBUTTONMAP4;

namespace GAME {

class PUZZLE_PIECES_SYSTEM;

// Update's answers, what the table does with them.
inline constexpr int PREVIEW_MODE_1 = 1;       // zoom buttons: SelectMode(answer)
inline constexpr int PREVIEW_MODE_3 = 3;
inline constexpr int PREVIEW_DRAG = 4;         // the frame is being dragged
inline constexpr int PREVIEW_CLOSE = 5;        // the close button was clicked
inline constexpr int PREVIEW_UNDER_MOUSE = -3; // on the frame, not dragging: the table waits

class FLUING_FRAME : public JST::STO {
public:
    // The buttons load from the selected pack (the table selects the level pack). x, y = 0
    // until MoveTo; zoom 0 until SelectMode.
    FLUING_FRAME(int pictureWidth, int pictureHeight);
    ~FLUING_FRAME() override;
    FLUING_FRAME(const FLUING_FRAME&) = delete;
    FLUING_FRAME& operator=(const FLUING_FRAME&) = delete;

    // The buttons in the order x1, x2, x3, close (the first click answers 1, 2, 3 or 5);
    // -3 while the mouse is on the close button; inside the frame a left or right press
    // starts a drag (4) that goes on (4) while the button is held and the mouse stays inside
    // (dragDX, dragDY then hold the mouse's move since the previous frame); -3 on the frame
    // otherwise; 0 elsewhere (a drag ends when the mouse leaves the frame).
    int Update(int code, float step) override;
    // The four buttons; returns 1.
    int Draw(int code) override;
    int GetFlag() override { return 1; }

    // Zoom 0.3 x n (n = 1, 2 or 3; other values change nothing); the chosen zoom button shows
    // its fourth frame, the others their first. Then ClampToScreen.
    void SelectMode(int n);
    void MoveBy(int dx, int dy);
    void MoveTo(int x, int y);
    // Takes the size for the zoom, keeps the whole card (the white plate past the picture's
    // edges and the close button on its top-right corner) on the screen and above
    // bottomLimit and out of the corner box (a frame too large for that keeps its top-left
    // corner on the screen), and
    // puts the zoom buttons along the top edge and the close button on the top-right corner.
    void ClampToScreen();

    JINPUT* input = nullptr;  // borrowed: the application's input state
    JBUTTONMAP4* x1 = nullptr;  // owned
    JBUTTONMAP4* x2 = nullptr;
    JBUTTONMAP4* x3 = nullptr;
    JBUTTONMAP4* close = nullptr;
    int32_t pictureWidth = 0, pictureHeight = 0;  // the picture texture's size
    int32_t frameWidth = 0, frameHeight = 0;      // the picture at the zoom, logical pixels
    float zoom = 0;
    uint8_t dragging = 0;
    // The lowest line the card may reach (the table sets the play panel's top); 0: the screen's
    // bottom.
    int32_t bottomLimit = 0;
    // A box in the screen's top-left corner the card keeps out of (the closed pocket, which is
    // drawn over it), moved right or down, whichever is nearer; 0, 0: none.
    int32_t cornerRight = 0, cornerBottom = 0;
    // The drag's step: the mouse's move since the previous frame (every move of the frame
    // together, however many motion events delivered it).
    int32_t dragDX = 0, dragDY = 0;

    // How far the card reaches past the picture at the zoom; at the top, with the close
    // button, which stands half its height above the corner.
    int CardReach() const;
    int TopReach() const;

private:
    // With the tests' log switch: the frame's place, size and zoom, and its buttons as click
    // targets ("layout previewX1 x y" ...), whenever they change.
    void LogPlaces();
    int32_t lastMouseX = 0, lastMouseY = 0;
    std::string loggedPlaces;
};

// Where the magnifier shows the scene: the lens centred on the mouse (clamped to the
// screen) samples the 140 x 105 logical pixels around it from the scene texture, and its
// frame is kept one pixel inside the screen. Pure.
struct LENS_VIEW {
    int x = 0, y = 0;                                  // lens centre, logical pixels
    float leftU = 0, topV = 0, rightU = 0, bottomV = 0;  // scene texture coordinates
    float left = 0, top = 0, right = 0, bottom = 0;    // the frame's lines, logical pixels
};
// (mouseX, mouseY) logical; the screen's logical size; the view's offset (back-buffer
// pixels) and scale; the scene texture's size (the back buffer's).
LENS_VIEW LensView(float mouseX, float mouseY, int screenW, int screenH, float offsetX,
                   float offsetY, float scale, int sceneW, int sceneH);

// Makes the table's preview frame for its picture (at (50, 50) or, the closed pocket's corner there, just below it; mode 2) and wires it into
// the table's preview hooks. Called by the table's Init once the picture is loaded; a frame
// made before is replaced.
void InstallPreview(PUZZLE_PIECES_SYSTEM& table);

}  // namespace GAME
