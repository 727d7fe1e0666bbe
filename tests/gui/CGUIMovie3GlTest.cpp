// The movie control on the OpenGL backend (offscreen through EGL): a movie
// whose text layer outlines its area at the viewport's centre, played by a
// control in a window away from the origin, read back: the outline lands at
// the middle of the control's area where the window puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "foundation/CGDiskFile.h"
#include "gui/CGUIMovie3.h"
#include "gui/CGUIWnd3.h"
#include "movie/CGMovie.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGTextMovieLayer.h"
#include "tests/gui/GuiPixelKit.h"
#include "tests/gui/GuiTestSupport.h"

namespace KV3 {
namespace {

constexpr uint32_t kWidth = 128;
constexpr uint32_t kHeight = 64;

using kv3test::Counted;

// A one-chunk movie whose text layer draws only the frame of its area,
// (-16, -8) to (16, 8) about the viewport's centre.
bool WriteFramedMovie(const char16_t* name) {
    Counted<CGMovie> movie(new CGMovie());
    Counted<CGMovieChunk> chunk(new CGMovieChunk());
    Counted<CGTextMovieLayer> text(new CGTextMovieLayer());
    text->m_blDrawRect = true;
    text->m_rcTextArea = CGRect{-16.0f, -8.0f, 16.0f, 8.0f, 0.0f};
    chunk->AddChild(text.get());
    movie->AddChunk(chunk.get());
    CGDiskFile file;
    const bool written = file.Create(name, GENERIC_WRITE) && movie->Save(&file) && file.Sync();
    movie->Clear();
    return written;
}

class GuiMovieGl : public guitest::GuiPixelTest {
protected:
    void SetUp() override {
        GuiPixelTest::SetUp();
        SetUpWindow(kWidth, kHeight);
    }

    // The bounds of the lit pixels; false when none is lit.
    bool LitBounds(uint32_t& left, uint32_t& top, uint32_t& right, uint32_t& bottom) const {
        left = kWidth, top = kHeight, right = 0, bottom = 0;
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                if (Rgb(x, y) < 0x808080u) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        return left <= right;
    }
};

TEST_F(GuiMovieGl, AViewportSpaceLayerIsCentredInTheAreaWhereTheWindowPutsIt) {
    if (IsSkipped()) return;
    ASSERT_TRUE(WriteFramedMovie(u"framed.vs"));
    // The window's centre at (96, 32); the control's area the right half.
    Counted<CGUIWnd3> window(new CGUIWnd3());
    window->SetID(u"wnd_movie");
    window->m_vPos = CGVector3{96.0f, 32.0f, 0.0f};
    auto* control = guitest::Adopt(window.get(), new CGUIMovie3());
    control->SetID(u"movie_2");
    control->SetArea(CGRect{-32.0f, -32.0f, 32.0f, 32.0f, 0.0f});
    ASSERT_TRUE(gui->AddWindow(window.get()));
    ASSERT_TRUE(control->LoadMovie(u"framed.vs", nullptr, 0));
    control->Update(0.1f);

    ASSERT_NO_FATAL_FAILURE(DrawGui());

    uint32_t left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(LitBounds(left, top, right, bottom)) << "the frame is drawn";
    EXPECT_NEAR(left, 80, 1);
    EXPECT_NEAR(right, 112, 1);
    EXPECT_NEAR(top, 24, 1);
    EXPECT_NEAR(bottom, 40, 1);
}

}  // namespace
}  // namespace KV3
