/*
 * Two decorators, one for the window and one for the sound device, whose overrides each make the
 * same call on the wrapped part and return its answer. A subclass overrides the calls it cares
 * about and reaches the real part through the protected inner_. Neither class keeps state besides
 * that reference.
 */
#pragma once

#include "platform/Platform_Sound.h"
#include "platform/Platform_Window.h"

// Parts that pass every call on to another part of the same kind, so that one that watches
// or replaces a few of the calls (recording, replay) spells out only those.

class ForwardingWindow : public IGameWindow {
 public:
  // Only a reference is kept, so `inner` must outlive this object.
  explicit ForwardingWindow(IGameWindow &inner) : inner_(inner) {}
  bool IsActive() override { return inner_.IsActive(); }
  void Layout(bool fullScreen, int width, int height) override {
    inner_.Layout(fullScreen, width, height);
  }
  void SetStayOnTop(bool onTop) override { inner_.SetStayOnTop(onTop); }
  QSize ClientSize() override { return inner_.ClientSize(); }
  void Present(const QImage &frame, const QRect &target) override { inner_.Present(frame, target); }
  void SetCaption(const std::string &caption) override { inner_.SetCaption(caption); }
  void SetCursorVisible(bool visible) override { inner_.SetCursorVisible(visible); }
  // This call and the next two have defaults in IGameWindow. Without these overrides the code
  // would still compile, but a wrapped window would report zoom 1, fit Off and an empty room
  // instead of the player's choices.
  int32_t PreferredZoom() override { return inner_.PreferredZoom(); }
  FullScreenFit PreferredFit() override { return inner_.PreferredFit(); }
  ScreenRoom Room() override { return inner_.Room(); }

 protected:
  IGameWindow &inner_;
};

class ForwardingSound : public ISoundDevice {
 public:
  explicit ForwardingSound(ISoundDevice &inner) : inner_(inner) {}
  void Play(int32_t index, const CSound &sound, bool loop) override {
    inner_.Play(index, sound, loop);
  }
  void Stop(int32_t index, const CSound &sound) override { inner_.Stop(index, sound); }
  bool IsPlaying(int32_t index, const CSound &sound) override {
    return inner_.IsPlaying(index, sound);
  }
  void SetVolume(int32_t index, const CSound &sound, double value) override {
    inner_.SetVolume(index, sound, value);
  }
  void SetPan(int32_t index, const CSound &sound, double value) override {
    inner_.SetPan(index, sound, value);
  }
  void SetFrequency(int32_t index, const CSound &sound, double value) override {
    inner_.SetFrequency(index, sound, value);
  }
  // Takes no sound, unlike the other calls: freeing a player needs the index alone.
  void Discard(int32_t index) override { inner_.Discard(index); }
  void Restore(int32_t index, const CSound &sound) override { inner_.Restore(index, sound); }
  void ReleaseIdle(int32_t index, const CSound &sound) override {
    inner_.ReleaseIdle(index, sound);
  }

 protected:
  ISoundDevice &inner_;
};
