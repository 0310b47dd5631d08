#include "ST/cursor.h"

#include "ST/app.h"
#include "ST/grafix.h"
#include "ST/input.h"

JMOUSEB* mouseCursor = nullptr;

JMOUSEB::JMOUSEB(const char* name) : JSPRITE(name), input(JINPUTNAME) {
    // Made right after its texture, so the plate takes the 2 x 2 size.
    JINTEX plate = render->TextureCreate(2, 2);
    FillTexture(0xFF000000, plate);
    margin = new JSPRITE(plate);
}

JMOUSEB::~JMOUSEB() { delete margin; }

int JMOUSEB::Update(int, float) {
    x = float(input->x);
    y = float(input->y);
    return 0;
}

int JMOUSEB::Draw(int) {
    render->SetupCamera();
    margin->SetAnchor(1);
    const int bbW = render->GetBackBufferWidth();
    const int bbH = render->GetBackBufferHeight();
    const int offX = int(render->ViewOffsetX());
    const int offY = int(render->ViewOffsetY());
    const int rightX = offX + render->ScaledWidth();
    const int bottomY = offY + render->ScaledHeight();
    // Back-buffer pixels; the far bars take whatever the centring left over, so an odd
    // difference leaves no uncovered column or row.
    const struct {
        int x, y, w, h;
    } bars[4] = {
        {0, 0, offX, bbH},
        {rightX, 0, bbW - rightX, bbH},
        {0, 0, bbW, offY},
        {0, bottomY, bbW, bbH - bottomY},
    };
    for (const auto& b : bars) {
        if (b.w <= 0 || b.h <= 0) continue;
        margin->SetSize(b.w, b.h);
        margin->DrawAt(float(b.x), float(b.y));
    }
    render->SetViewSize(render->ViewWidth(), render->ViewHeight());
    JSPRITE::Draw(0);
    return 1;
}
