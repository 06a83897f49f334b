#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.h"
#include "engine/render/font_atlas.h"

namespace {

// Baking the distance fields of the printable ASCII glyphs into a new atlas,
// which is what the first screen's text costs (the font file read aside).
void BakeAsciiGlyphs(benchmark::State& state) {
  std::string ascii;
  for (char c = '!'; c <= '~'; ++c) ascii += c;
  engine::Log log;
  engine::FontAtlas atlas;
  for (auto _ : state) {
    state.PauseTiming();
    atlas.load(FIZZ_FONT_FILE, log);
    state.ResumeTiming();
    benchmark::DoNotOptimize(atlas.layout(ascii, 40));
  }
  state.SetLabel("94 glyphs");
}
BENCHMARK(BakeAsciiGlyphs)->Unit(benchmark::kMillisecond);

}  // namespace
