// JSPRITE: the textured quad every button, panel, dialog, piece and decoration is built on. It
// owns one texture and carries a quad record (corners with texture coordinates), a pivot, a blend
// mode, a depth and a colour, and draws itself through the renderer at its position, scale and
// angle. Made on the loading thread under frameLock or on the main thread; drawn on the main one.
#pragma once

#include "ST/grafix.h"
#include "ST/st.h"

class JSPRITE : public JST::STO {
public:
    // Adopts a texture just created or locked: the size is the renderer's last texture size, so
    // make the sprite before any other texture is created, loaded or locked. Texture coordinates
    // run to 0.99.
    explicit JSPRITE(JINTEX texture);
    // Loads the texture by name: from the entry of the selected pack (fileSys.chPackName with
    // fileSys.chPackPass) or, with no pack selected, from the file of that name. A failed load
    // gives the renderer's white default texture (and its log line); the sprite is still made.
    explicit JSPRITE(const char* name);
    // Releases the texture (never the renderer's default one).
    ~JSPRITE() override;
    JSPRITE(const JSPRITE&) = delete;
    JSPRITE& operator=(const JSPRITE&) = delete;

    int Update(int, float) override { return 0; }
    // Draws at the sprite's own position, scale, angle and pivot; returns 0. Main thread.
    int Draw(int = 0) override;
    int GetFlag() override { return 0; }

    // Draws the quad with its pivot at (x, y), scaled and turned about the pivot; returns 0.
    int Render(float x, float y, float scaleX, float scaleY, float turn, int px, int py);
    // Draws at (x, y) instead of the sprite's own position (which is not changed); returns 0.
    int DrawAt(float x, float y);

    // Quad width and height from the top-left corner; pivot and texture coordinates stay.
    void SetSize(int w, int h);
    void SetUV(float leftU, float topV, float rightU, float bottomV);
    // Texture coordinates for texels 1:1 from the top-left (past 1.0 the texture repeats).
    void FitUV();
    // Coordinates of exactly 0 become 0.005 and of exactly 1 become 0.995, keeping the sampler
    // off the texture's far edge.
    void ClampUV();
    void SetPivot(int px, int py) { pivotX = px, pivotY = py; }
    // 0 centre, 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right, 5 top centre, 7 left
    // middle, 8 right middle; any other code leaves the pivot.
    void SetAnchor(int code);
    void SetScaleUniform(float s) { sx = sy = s; }
    // Distance from (px, py) to the position, in image heights.
    double DistanceInHeights(int px, int py) const;

    JGRAFIX* render = nullptr;  // the renderer, taken when the sprite is made
    JQUAD quad;                 // quad.tex is owned
    int pivotX = 0, pivotY = 0;
    int imageWidth = 0, imageHeight = 0;  // size recorded for the texture when the sprite was made
    int levelWidth = 0, levelHeight = 0;

private:
    void InitQuad(JINTEX texture, float inset);
};
