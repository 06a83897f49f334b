#include "engine/render/sound_sync.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/world.h"
#include "engine/media/sound_clip.h"
#include "engine/render/scene_collector.h"

namespace engine {
namespace {

// Keeps what would be heard.
struct Recorder : AudioOut {
  struct Voice {
    std::string clip;
    float volume;
    bool loop;
    bool on = true;
  };
  std::map<int, Voice> voices;
  int next = 1;
  bool closed = false;  // no device yet: nothing can play
  int play(const std::string& clip, float volume, bool loop) override {
    if (closed) return 0;
    voices[next] = {clip, volume, loop};
    return next++;
  }
  void stop(int v) override { voices.at(v).on = false; }
  void setVolume(int v, float volume) override { voices.at(v).volume = volume; }
  int sounding() const {
    int n = 0;
    for (const auto& [id, v] : voices) n += v.on;
    return n;
  }
};

// Syncs with the sources the frame's walk of the scene found.
struct Listener {
  SceneCollector collector;
  DrawList list;
  SoundSync sync;
  void update(World& world, AudioOut& out) {
    collector.collect(world, world.time().deltaTime, list);
    sync.update(collector.sounds(), world.audioPaused(), out);
  }
};

TEST(SoundSync, VoicesFollowPlaysStopsVolumeAndDestruction) {
  World world;
  SoundClip* jet = world.assets().add<SoundClip>("jetClip");
  jet->file = "sounds/jet.wav";
  jet->length = 1;
  SceneObject* o = world.create("runner");
  SoundSource* s = o->add<SoundSource>();
  s->clip = jet;
  s->loop = true;
  Recorder out;
  Listener sync;
  auto frame = [&](double dt = 1.0 / 60) {
    world.frame(dt);
    sync.update(world, out);
  };

  frame();
  EXPECT_TRUE(out.voices.empty());

  s->play();
  frame();
  ASSERT_EQ(out.voices.size(), 1u);
  EXPECT_EQ(out.voices[1].clip, "jet");
  EXPECT_TRUE(out.voices[1].loop);

  s->volume = 0.15f;
  frame();
  EXPECT_FLOAT_EQ(out.voices[1].volume, 0.15f);
  SoundSource::masterVolume = 0;  // the game muted: the voice goes on, silent
  frame();
  EXPECT_FLOAT_EQ(out.voices[1].volume, 0);
  SoundSource::masterVolume = 1;
  frame();
  EXPECT_FLOAT_EQ(out.voices[1].volume, 0.15f);

  s->play();  // a restart cuts the old voice
  frame();
  EXPECT_FALSE(out.voices[1].on);
  EXPECT_TRUE(out.voices[2].on);

  s->stop();
  frame();
  EXPECT_EQ(out.sounding(), 0);

  // A one-shot ends with its clip's length; a destroyed source falls silent.
  s->loop = false;
  s->play();
  frame(0.5);
  EXPECT_EQ(out.sounding(), 1);
  frame(0.6);
  EXPECT_EQ(out.sounding(), 0);
  s->loop = true;
  s->play();
  frame();
  EXPECT_EQ(out.sounding(), 1);
  world.destroy(o);
  frame();
  EXPECT_EQ(out.sounding(), 0);
}

TEST(SoundSync, MusicStartedBeforeTheOutputOpensPlaysOnceItCan) {
  World world;
  SoundClip* clip = world.assets().add<SoundClip>("music");
  clip->length = 8;
  SoundSource* music = world.create("music")->add<SoundSource>();
  music->clip = clip;
  music->loop = true;
  SoundSource* ding = world.create("ding")->add<SoundSource>();
  ding->clip = clip;
  Recorder out;
  out.closed = true;
  Listener sync;
  music->play();
  ding->play();
  world.frame(1.0 / 60);
  sync.update(world, out);
  EXPECT_TRUE(out.voices.empty());
  out.closed = false;
  world.frame(1.0 / 60);
  sync.update(world, out);
  ASSERT_EQ(out.voices.size(), 1u);  // the loop, not the one-shot that was missed
  EXPECT_TRUE(out.voices.begin()->second.loop);
  world.frame(1.0 / 60);
  sync.update(world, out);
  EXPECT_EQ(out.voices.size(), 1u);  // and only once
}

// A source under an inactive object is silent; what it was told to play
// meanwhile is not heard late when the object comes back, except its loop.
TEST(SoundSync, SourcesOfInactiveObjectsAreSilentAndKeepTheirCount) {
  World world;
  SoundClip* clip = world.assets().add<SoundClip>("clip");
  clip->length = 8;
  SceneObject* panel = world.create("panel");
  SoundSource* ding = world.create("ding", panel)->add<SoundSource>();
  ding->clip = clip;
  SoundSource* music = world.create("music", panel)->add<SoundSource>();
  music->clip = clip;
  music->loop = true;
  Recorder out;
  Listener sync;
  auto frame = [&] {
    world.frame(1.0 / 60);
    sync.update(world, out);
  };
  ding->play();
  frame();
  ASSERT_EQ(out.sounding(), 1);
  panel->setActive(false);
  frame();
  EXPECT_EQ(out.sounding(), 0);
  ding->play();
  music->play();
  frame();
  EXPECT_EQ(out.sounding(), 0);
  panel->setActive(true);
  frame();
  ASSERT_EQ(out.sounding(), 1);
  EXPECT_TRUE(out.voices.rbegin()->second.loop);
}

TEST(SoundSync, ClipNamesComeFromTheFileOrTheAsset) {
  SoundClip c;
  c.name = "Music";
  EXPECT_EQ(SoundSync::clipName(c), "Music");
  for (const char* file : {"music", "music.ogg", "audio/music.wav"}) {
    c.file = file;
    EXPECT_EQ(SoundSync::clipName(c), "music") << file;
  }
}

}  // namespace
}  // namespace engine
