#include "engine/render/font_atlas.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine {
namespace {

class FontAtlasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Log log;
    ASSERT_TRUE(atlas().load(FIZZ_FONT_FILE, log)) << (log.lines().empty() ? "" : log.lines()[0]);
  }
  static FontAtlas& atlas() {
    static FontAtlas a;
    return a;
  }
};

TEST_F(FontAtlasTest, BakesEveryGlyphInsideTheAtlas) {
  const FontAtlas& a = atlas();
  EXPECT_EQ(size_t(a.width()) * size_t(a.height()), a.pixels().size());
  const TextLayout t = a.layout("AaZz09!?éß…", 40);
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

TEST_F(FontAtlasTest, GlyphsAreBakedOnFirstUseOnly) {
  FontAtlas& a = atlas();
  a.layout("Fizz", 40);
  const int before = a.revision();
  a.layout("zziF", 80);
  EXPECT_EQ(a.revision(), before) << "nothing new to bake";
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
    ASSERT_EQ(t.quads.size(), 5u);
    EXPECT_NEAR(t.quads[4].p0.x - left, c.shift, 0.01f);
    EXPECT_GT(t.quads[4].p0.y, t.quads[0].p1.y - 1) << "second line sits below the first";
    EXPECT_NEAR(t.size.y, one.y * 2, 0.01f);
  }
}

TEST_F(FontAtlasTest, MissingGlyphsAndBrokenUtf8DrawAsQuestionMarks) {
  const FontAtlas& a = atlas();
  const float q = a.measure("?", 40).x;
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
  EXPECT_TRUE(a.layout("Play", 40).quads.empty());
}

}  // namespace
}  // namespace engine
