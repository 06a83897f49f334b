/*
 * Checks a glyph atlas from loading a font file to the quads and texture coordinates it lays text
 * out with. Glyphs are baked as layouts first ask for them, so a layout has to come before its
 * pixels are read. The fixture's tests share one loaded atlas that keeps its glyphs from test to
 * test; the plain tests load their own, one to compare every texel with stb_truetype's result, one
 * to see a load fail.
 */
#include "engine/render/font_atlas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include "stb/stb_truetype.h"

namespace engine {
namespace {

class FontAtlasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Log log;
    ASSERT_TRUE(atlas().load(FIZZ_FONT_FILE, log)) << (log.lines().empty() ? "" : log.lines()[0]);
  }
  // Built on the first call and kept until the program ends, so the font is loaded once and the
  // tests here must hold whatever glyphs earlier ones have baked.
  static FontAtlas& atlas() {
    static FontAtlas a;
    return a;
  }
};

TEST_F(FontAtlasTest, BakesEveryGlyphInsideTheAtlas) {
  const FontAtlas& a = atlas();
  const TextLayout t = a.layout("AaZz09!?éß…", 40);
  // Eleven code points in fifteen bytes: é and ß take two each and the ellipsis three, so the
  // count fails if bytes are taken for characters.
  ASSERT_EQ(t.quads.size(), 11u);
  for (const GlyphQuad& q : t.quads) {
    EXPECT_GE(q.uv0.x, 0);
    EXPECT_GE(q.uv0.y, 0);
    EXPECT_LE(q.uv1.x, 1);
    EXPECT_LE(q.uv1.y, 1);
    EXPECT_LT(q.p0.x, q.p1.x);
    EXPECT_LT(q.p0.y, q.p1.y);
  }
}

// The atlas finds its distance fields its own faster way; every glyph of the
// font must still come out byte for byte as the library's own search makes it.
TEST(FontAtlas, DistanceFieldsAreTheLibrarysOwn) {
  std::ifstream in(FIZZ_FONT_FILE, std::ios::binary);
  const std::string ttf{std::istreambuf_iterator<char>(in), {}};
  // stb_truetype keeps pointing into this buffer instead of copying it, so the string has to live
  // as long as the font info is used.
  const auto* bytes = reinterpret_cast<const unsigned char*>(ttf.data());
  stbtt_fontinfo info{};
  ASSERT_TRUE(stbtt_InitFont(&info, bytes, stbtt_GetFontOffsetForIndex(bytes, 0)));
  const float scale = stbtt_ScaleForPixelHeight(&info, float(FontAtlas::kBakeSize));
  Log log;
  FontAtlas a;  // its own: this bakes every glyph
  ASSERT_TRUE(a.load(FIZZ_FONT_FILE, log));
  int compared = 0;
  // Starts after the space and ends below U+2100, so three UTF-8 bytes are enough for any code
  // point here.
  for (uint32_t cp = 0x21; cp < 0x2100; ++cp) {
    const int glyph = stbtt_FindGlyphIndex(&info, int(cp));
    // Index 0 is the font's missing-glyph entry, which the atlas would replace with a question
    // mark.
    if (glyph == 0) continue;
    int w = 0, h = 0, x0 = 0, y0 = 0;
    // The outline sits at value 128 and each pixel of distance changes it by 128 / kPadding, so
    // the field reaches 0 exactly where the padding ends.
    unsigned char* want = stbtt_GetGlyphSDF(&info, scale, glyph, FontAtlas::kPadding, 128, 128.0f / FontAtlas::kPadding,
                                            &w, &h, &x0, &y0);
    if (!want) continue;  // nothing to draw
    std::string utf8;
    // Encodes the code point by hand: U+00E9 becomes C3 A9, and U+2026 becomes E2 80 A6.
    if (cp < 0x80) utf8 = char(cp);
    else if (cp < 0x800) utf8 = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
    else utf8 = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
    const TextLayout t = a.layout(utf8, FontAtlas::kBakeSize);
    ASSERT_EQ(t.quads.size(), 1u) << "U+" << std::hex << cp;
    // Texture coordinates are texel positions divided by the atlas size; rounding matters because
    // the product can fall just short of the whole number, and truncation would then be a texel
    // off.
    const int left = int(std::lround(t.quads[0].uv0.x * float(a.width())));
    const int top = int(std::lround(t.quads[0].uv0.y * float(a.height())));
    ASSERT_EQ(int(std::lround(t.quads[0].uv1.x * float(a.width()))) - left, w) << "U+" << std::hex << cp;
    ASSERT_EQ(int(std::lround(t.quads[0].uv1.y * float(a.height()))) - top, h) << "U+" << std::hex << cp;
    int differ = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        differ += a.pixels()[size_t(top + y) * size_t(a.width()) + size_t(left + x)] != want[y * w + x];
    stbtt_FreeSDF(want, nullptr);
    EXPECT_EQ(differ, 0) << "texels of U+" << std::hex << cp << " differ";
    ++compared;
  }
  // Keeps the test from passing by skipping everything: U+0021 to U+007E alone are 94 characters.
  EXPECT_GT(compared, 90) << "the printable ASCII glyphs at least";
}

TEST_F(FontAtlasTest, GlyphsAreBakedOnFirstUseOnly) {
  FontAtlas& a = atlas();
  a.layout("Fizz", 40);
  const int before = a.revision();
  // The same letters in another order and at twice the size: one baked glyph serves every size.
  a.layout("zziF", 80);
  EXPECT_EQ(a.revision(), before) << "nothing new to bake";
  // J and t occur in no other text laid out with the shared atlas, so something is left to bake
  // whatever order the tests run in.
  a.layout("Jet", 40);
  EXPECT_GT(a.revision(), before);
}

TEST_F(FontAtlasTest, LayoutScalesAndAlignsLines) {
  const FontAtlas& a = atlas();
  const Vec2 one = a.measure("Level 12", 40);
  const Vec2 two = a.measure("Level 12", 80);
  EXPECT_GT(one.x, 0);
  EXPECT_NEAR(two.x, one.x * 2, 0.01f);
  EXPECT_NEAR(two.y, one.y * 2, 0.01f);

  // The short second line moves by half (centre) or all (right) of the slack.
  const float slack = a.measure("WWWW", 40).x - a.measure("W", 40).x;
  const struct {
    TextAlign align;
    float shift;
  } cases[] = {{TextAlign::Left, 0}, {TextAlign::Center, slack / 2}, {TextAlign::Right, slack}};
  const float left = a.layout("WWWW\nW", 40, TextAlign::Left).quads[4].p0.x;
  for (const auto& c : cases) {
    const TextLayout t = a.layout("WWWW\nW", 40, c.align);
    // The line break makes no quad of its own, so index 4 is the lone W of the second line.
    ASSERT_EQ(t.quads.size(), 5u);
    EXPECT_NEAR(t.quads[4].p0.x - left, c.shift, 0.01f);
    EXPECT_GT(t.quads[4].p0.y, t.quads[0].p1.y - 1) << "second line sits below the first";
    EXPECT_NEAR(t.size.y, one.y * 2, 0.01f);
  }
}

TEST_F(FontAtlasTest, MissingGlyphsAndBrokenUtf8DrawAsQuestionMarks) {
  const FontAtlas& a = atlas();
  const float q = a.measure("?", 40).x;
  // All three bytes together must give one question mark, not one each.
  EXPECT_NEAR(a.measure("\xE4\xB8\x80", 40).x, q, 0.01f);  // a CJK ideograph the font lacks
  EXPECT_NEAR(a.measure("\xC3", 40).x, q, 0.01f);          // cut-off sequence
  EXPECT_NEAR(a.measure("\xFF", 40).x, q, 0.01f);          // never valid
}

TEST(FontAtlas, MissingFileIsReportedOnceAndDrawsNothing) {
  Log log;
  FontAtlas a;
  EXPECT_FALSE(a.load("/nonexistent/font.ttf", log));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("/nonexistent/font.ttf"), std::string::npos);
  // An atlas without a font still answers a layout, with no quads.
  EXPECT_TRUE(a.layout("Play", 40).quads.empty());
}

}  // namespace
}  // namespace engine
