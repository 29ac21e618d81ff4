// The frames as described, before any drawing: the preview's steps in the
// preview's order (mode, palette, background shown, caption at (4, 4), the
// text centred with its report line, kept as the stamp, the update), and a
// view's first steps.
#include "frame.h"
#include "options.h"
#include "preview.h"
#include "view.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Kind = DrawStep::Kind;

// The bytes of two images' pixels, row by row, and their sizes.
bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (a == nullptr || b == nullptr || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<Uint8*>(b->pixels) + y * b->pitch, a->w) != 0)
            return false;
    return true;
}

TEST(PreviewFrame, TheStepsInThePreviewsOrder) {
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont(SANS_FONT, 24);
    ASSERT_NE(font, nullptr);
    PreviewOptions options;
    options.fontPath = SANS_FONT;
    options.textArg = "Hello";
    const Frame frame = previewFrame(font, options);
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);
    EXPECT_FALSE(frame.view);
    std::vector<Kind> kinds;
    for (const DrawStep& step : frame.steps) kinds.push_back(step.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Mode, Kind::Palette, Kind::Background, Kind::Update,
                                        Kind::Image, Kind::Image, Kind::Update}));
    const DrawStep& caption = frame.steps[4];
    EXPECT_EQ(caption.at.x, 4);
    EXPECT_EQ(caption.at.y, 4);
    EXPECT_EQ(caption.onFailure, OnFailure::PassSilently);
    EXPECT_EQ(caption.reportFontHeight, -1);
    const DrawStep& text = frame.steps[5];
    EXPECT_EQ(text.placing, Placing::CentredInTarget);
    EXPECT_EQ(text.onFailure, OnFailure::EndRun);
    EXPECT_TRUE(text.stamp);
    EXPECT_EQ(text.reportFontHeight, TTF_FontHeight(font));
    // Each renders what the library renders of it, rendered only when asked.
    const SDL_Color black = {0, 0, 0, 0}, white = {255, 255, 255, 0};
    for (const auto& [step, words] :
         {std::pair{&caption, std::string("Font file: ") + SANS_FONT}, {&text, "Hello"}}) {
        const Rendered r = step->render();
        SDL_Surface* want = TTF_RenderText_Shaded(font, words.c_str(), black, white);
        EXPECT_TRUE(samePixels(r.image, want)) << words;
        SDL_FreeSurface(want);
        SDL_FreeSurface(r.image);
    }
    TTF_CloseFont(font);
    TTF_Quit();
}

TEST(ViewFrame, StartsWithTheModePaletteAndBackgroundOfItsSize) {
    const Frame frame = viewFrame("grid", 1000, 2000);
    EXPECT_TRUE(frame.view);
    EXPECT_STREQ(frame.name, "grid");
    EXPECT_EQ(frame.width, 1000);
    EXPECT_EQ(frame.height, 2000);
    std::vector<Kind> kinds;
    for (const DrawStep& step : frame.steps) kinds.push_back(step.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Mode, Kind::Palette, Kind::Background}));
}

}  // namespace
