#include "unit/catalogue_env.h"

#include <fstream>

#include "ST/app.h"
#include "unit/engine_fixture.h"

namespace catalogue_test {

const std::string& WorkDir() {
    static const std::string dir = testenv::GameDataOnce("pelmora_catalogue_").string();
    return dir;
}

void SetScreen(int w, int h) {
    JINNAME->SetViewSize(w, h);
    JGAMENAME->centreX = w / 2;
    JGAMENAME->centreY = h / 2;
}

void Env() {
    WorkDir();
    SetScreen(1024, 768);
}

void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(WorkDir() + "/" + name, std::ios::binary) << text;
}

void MoveTo(int x, int y) {
    JINPUTNAME->MouseMove(x, y);
}
void Press() {
    JINPUTNAME->ButtonDown(0);
}
void Release() {
    JINPUTNAME->ButtonUp(0);
}
void KeyPress(int vk) {
    JINPUTNAME->KeyDown(vk);
}
void KeyRelease(int vk) {
    JINPUTNAME->KeyUp(vk);
}
void EndFrame() {
    JINPUTNAME->NextFrame();
}

void ClearInput() {
    JINPUTNAME->ButtonUp(0);
    JINPUTNAME->ButtonUp(1);
    for (int vk : {13, 27}) JINPUTNAME->KeyUp(vk);
    for (int i = 0; i < 3; ++i) JINPUTNAME->NextFrame();
}

void CatalogueTest::SetUp() {
    Env();
    MoveTo(0, 0);
    ClearInput();
}

void CatalogueTest::TearDown() {
    ClearInput();
}

}  // namespace catalogue_test
