/*
 * Plays named clips on a fixed pool of OpenAL sources and hands out voice ids, so callers can
 * adjust a sound without knowing its source. Until open succeeds, play returns 0. After that, play
 * gets the clip's buffer, picks a source and records the new id in voiceOf_, which the other voice
 * calls search. The paused state is shared too, as a sound may start while the mix is held.
 */
#include "engine/render/device/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/sound_synth.h"

namespace engine {

bool AudioDevice::open(Log& log) {
  log_ = &log;
  ALCdevice* device = alcOpenDevice(nullptr);
  ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
  // Without a device the context stays null, so both failures end here and undo whatever was made,
  // the context before its device.
  if (!context || !alcMakeContextCurrent(context)) {
    log.write("audio: no sound output device, playing silently");
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
    return false;
  }
  device_ = device;
  context_ = context;
  sources_.resize(kVoices);
  alGenSources(kVoices, sources_.data());
  // Id 0 marks a source without a voice; sourceIndex rejects it, so playing reports such a source
  // as free.
  voiceOf_.assign(kVoices, 0);
  return true;
}

void AudioDevice::close() {
  if (!context_) return;
  // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
  // source.
  alDeleteSources(ALsizei(sources_.size()), sources_.data());
  for (auto& [name, b] : buffers_)
    if (b) alDeleteBuffers(1, &b);
  buffers_.clear();
  sources_.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
  context_ = device_ = nullptr;
}

unsigned AudioDevice::buffer(const std::string& clip) {
  const auto it = buffers_.find(clip);
  if (it != buffers_.end()) return it->second;
  const SynthClip c = synthesizeClip(clip);
  unsigned b = 0;
  if (c.samples.empty()) {
    log_->write("audio: no clip named '" + clip + "'");
  } else {
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO16, c.samples.data(), ALsizei(c.samples.size() * sizeof(int16_t)),
                 SynthClip::kSampleRate);
  }
  // A missing clip is stored as 0 too, so asking for it again neither synthesises nor logs.
  buffers_[clip] = b;
  return b;
}

int AudioDevice::play(const std::string& clip, float volume, bool loop) {
  if (!context_) return 0;
  const unsigned b = buffer(clip);
  if (!b) return 0;
  // The first free source; when all are busy, the oldest one-shot gives way.
  int slot = -1;
  for (int i = 0; i < kVoices && slot < 0; ++i)
    if (!playing(voiceOf_[i])) slot = i;
  if (slot < 0) {
    int oldest = 0;
    for (int i = 0; i < kVoices; ++i) {
      ALint looping = 0;
      alGetSourcei(sources_[i], AL_LOOPING, &looping);
      // Ids grow with each play, so the smallest is the oldest: with voice 3 looping and one-shots
      // 5 and 4, voice 4 gives way.
      if (!looping && (slot < 0 || voiceOf_[i] < oldest)) {
        slot = i;
        oldest = voiceOf_[i];
      }
    }
    if (slot < 0) return 0;
  }
  const unsigned s = sources_[slot];
  // OpenAL rejects a new buffer on a source that is still playing.
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, ALint(b));
  alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(s, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
  if (paused_) alSourceRewind(s);  // waits, in its initial state, for the mix to resume
  else alSourcePlay(s);
  // The new id overwrites the old one, so a caller still holding the old id cannot touch this
  // sound.
  voiceOf_[slot] = nextVoice_++;
  return voiceOf_[slot];
}

int AudioDevice::sourceIndex(int voice) const {
  if (voice <= 0) return -1;
  const auto it = std::find(voiceOf_.begin(), voiceOf_.end(), voice);
  return it == voiceOf_.end() ? -1 : int(it - voiceOf_.begin());
}

void AudioDevice::stop(int voice) {
  const int i = sourceIndex(voice);
  if (i < 0) return;
  alSourceStop(sources_[i]);
  voiceOf_[i] = 0;
}

void AudioDevice::setVolume(int voice, float volume) {
  const int i = sourceIndex(voice);
  if (i >= 0) alSourcef(sources_[i], AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

bool AudioDevice::playing(int voice) const {
  const int i = sourceIndex(voice);
  if (i < 0) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(sources_[i], AL_SOURCE_STATE, &state);
  // A paused mix still owns its voices.
  return state == AL_PLAYING || state == AL_PAUSED || (paused_ && state == AL_INITIAL);
}

void AudioDevice::setPaused(bool paused) {
  if (!context_ || paused == paused_) return;
  paused_ = paused;
  for (int i = 0; i < kVoices; ++i) {
    if (!voiceOf_[i]) continue;
    ALint state = AL_STOPPED;
    alGetSourcei(sources_[i], AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(sources_[i]);
    // Sources in the initial state are those play started during the pause; finished ones are
    // stopped and stay silent.
    if (!paused && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(sources_[i]);
  }
}

}  // namespace engine
