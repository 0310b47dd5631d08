// Test set-up for the catalogue: the application object on the null GPU device with a
// 1024 x 768 screen, the default tables, and a scratch working folder that sees the generated
// game data (DATA packs and font descriptors of the build's game folder) through links, with
// the two fonts the catalogue draws with loaded from them. Input is driven frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace catalogue_test {

// The scratch working folder (the current folder once Env() has run).
const std::string& WorkDir();
// Sets everything up once per process; later calls only restore the 1024 x 768 screen.
void Env();
// Screen (logical) size and centre.
void SetScreen(int w, int h);
// Writes text as file name in the working folder.
void WriteFile(const std::string& name, const std::string& text);

// One frame of input: position, button edges, then the caller's updates, then EndFrame.
void MoveTo(int x, int y);
void Press();
void Release();
void KeyPress(int vk);
void KeyRelease(int vk);
void EndFrame();
// Leaves no button or key down.
void ClearInput();

class CatalogueTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace catalogue_test
