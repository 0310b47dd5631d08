#include "ST/st.h"

#include <cmath>

namespace JST {

void STO::SetScale(float scaleX, float scaleY) {
    sx = scaleX;
    sy = scaleY;
}

void STO::Move(int dx, int dy) {
    x += static_cast<float>(dx);
    y += static_cast<float>(dy);
}

void STO::MoveBy(float dx, float dy) {
    x += dx;
    y += dy;
}

double STO::DistanceTo(int px, int py) const {
    double dx = static_cast<double>(px) - x;
    double dy = static_cast<double>(py) - y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace JST
