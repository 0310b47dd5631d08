// Base fixture of the GL tests: a real window with the GL renderer on it, made the application's
// renderer for the test. Needs an X display (Xvfb + Mesa in the test runs).
#pragma once

#include <gtest/gtest.h>

#include "ST/app.h"
#include "platform/window.h"

namespace testgl {

class WindowTest : public ::testing::Test {
protected:
    // Opens a w x h window, starts the GL device on it and swaps it in for JINNAME (the old one
    // is kept in `saved`). Failures are fatal: the caller returns when HasFatalFailure().
    void OpenWindow(int w, int h, const char* title) {
        ASSERT_TRUE(plat::InitWindowing());
        ASSERT_TRUE(window.Create(w, h, title, "REVEZEV", nullptr));
        window.SetWindowed(w, h);
        window.Show();
        ASSERT_EQ(0, grafix.InitDevice(&window));
        ASSERT_FALSE(grafix.Device()->IsNull());
        grafix.SetViewSize(w, h);
        saved = JINNAME;
        JINNAME = &grafix;
    }

    plat::Window window;
    JGRAFIX grafix;
    JGRAFIX* saved = nullptr;
};

}  // namespace testgl
