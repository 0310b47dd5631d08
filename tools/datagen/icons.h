// Bold, simple pictograms drawn into a square of side `s` centred on (cx, cy),
// readable from 20 px up. Ink is the main colour; accents come from the palette.
#pragma once

#include <cairo.h>

#include "paint.h"

namespace datagen::icon {

// The jigsaw piece outline (tabs right and bottom, blanks left and top) as a path.
void PiecePath(cairo_t* cr, double x, double y, double size);

void Play(cairo_t* cr, double cx, double cy, double s, Col ink);
void Cup(cairo_t* cr, double cx, double cy, double s, Col ink);
void Podium(cairo_t* cr, double cx, double cy, double s, Col ink);
void Scroll(cairo_t* cr, double cx, double cy, double s, Col ink);
void Scissors(cairo_t* cr, double cx, double cy, double s, Col ink);
void Gear(cairo_t* cr, double cx, double cy, double s, Col ink, Col hub);
void Door(cairo_t* cr, double cx, double cy, double s, Col ink);
void Bin(cairo_t* cr, double cx, double cy, double s, Col ink);
void Arrow(cairo_t* cr, double cx, double cy, double s, Col ink, bool right);
void Picture(cairo_t* cr, double cx, double cy, double s, Col ink);
void Ghost(cairo_t* cr, double cx, double cy, double s, Col ink);
void Magnifier(cairo_t* cr, double cx, double cy, double s, Col ink);
void DashedFrame(cairo_t* cr, double cx, double cy, double s, Col ink);
void Bulb(cairo_t* cr, double cx, double cy, double s, Col ink);
void Sort(cairo_t* cr, double cx, double cy, double s, Col ink);
void Cross(cairo_t* cr, double cx, double cy, double s, Col ink);
void Tick(cairo_t* cr, double cx, double cy, double s, Col ink);
void Plus(cairo_t* cr, double cx, double cy, double s, Col ink);
void Minus(cairo_t* cr, double cx, double cy, double s, Col ink);
void Person(cairo_t* cr, double cx, double cy, double s, Col ink);
void Rotate(cairo_t* cr, double cx, double cy, double s, Col ink);
void Star(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, Col c);
void Crown(cairo_t* cr, double cx, double cy, double s, Col ink);
void Hourglass(cairo_t* cr, double cx, double cy, double s, Col ink);
void Mountain(cairo_t* cr, double cx, double cy, double s, Col ink);
void Owl(cairo_t* cr, double cx, double cy, double s, Col ink);
void PieceStack(cairo_t* cr, double cx, double cy, double s, Col ink);
void Cards(cairo_t* cr, double cx, double cy, double s, Col ink);
void Laurel(cairo_t* cr, double cx, double cy, double s, Col ink);
void Pouch(cairo_t* cr, double cx, double cy, double s, bool open);

}  // namespace datagen::icon
