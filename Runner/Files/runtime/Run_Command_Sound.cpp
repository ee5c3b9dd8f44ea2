/*
 * Passes sound commands to the platform's sound device, with the game's sound list supplying the
 * resource for each index. Commands that ask, play, stop or adjust look the sound up before the
 * device, so a bad index is reported even when the game runs silent. Discarding, restoring and
 * freeing idle players skip the report.
 */
#include "runtime/Run_Command_Sound.h"

#include <string>

#include "Game_Data.h"
#include "Sound/Sound_Kind.h"
#include "platform/Platform.h"
#include "runtime/Run_Game.h"
#include "script/Code_Code.h"
#include "script/Code_Variable.h"

namespace {

// The sound at the index, after the report when there is none.
const CSound *SoundOrReport(int32_t sound, const char *report) {
  const CSound *found = CurrentGame().Sounds.Get(sound);
  if (!found) ReportError(report + std::to_string(sound), false);
  return found;
}

// Null when the platform has no sound, so callers test it before use.
ISoundDevice *Device() {
  return CurrentPlatform().Sound;
}

}  // namespace

bool SoundIsPlaying(int32_t sound) {
  const CSound *found = SoundOrReport(sound, "Checking non-existing sound: ");
  return found && Device() && Device()->IsPlaying(sound, *found);
}

void PlaySound(int32_t sound, bool loop) {
  const CSound *found = SoundOrReport(sound, "Trying to play non-existing sound: ");
  ISoundDevice *device = Device();
  if (!found || !device) return;
  // The loop includes the sound itself, so music that already plays is stopped and then started
  // again. Sounds of other kinds leave the music alone.
  if (found->Kind == SoundKindMusic) {
    const CSoundList &sounds = CurrentGame().Sounds;
    for (int32_t i = 0; i < sounds.Count(); ++i) {
      const CSound *music = sounds.Get(i);
      // An index within the count may hold no sound, hence the null test.
      if (music && music->Kind == SoundKindMusic && device->IsPlaying(i, *music))
        device->Stop(i, *music);
    }
  }
  device->Play(sound, *found, loop);
}

void StopSound(int32_t sound) {
  // Stopping reports with the text of playing.
  const CSound *found = SoundOrReport(sound, "Trying to play non-existing sound: ");
  if (found && Device()) Device()->Stop(sound, *found);
}

void SetSoundPan(int32_t sound, double value) {
  const CSound *found = SoundOrReport(sound, "Trying to pan non-existing sound: ");
  if (found && Device()) Device()->SetPan(sound, *found, value);
}

void SetSoundVolume(int32_t sound, double value) {
  const CSound *found = SoundOrReport(sound, "Trying to change volume of non-existing sound: ");
  if (found && Device()) Device()->SetVolume(sound, *found, value);
}

void SetSoundFrequency(int32_t sound, double value) {
  const CSound *found = SoundOrReport(sound, "Trying to change frequency of non-existing sound: ");
  if (found && Device()) Device()->SetFrequency(sound, *found, value);
}

void DiscardSound(int32_t sound) {
  // The device needs no more than the index here, so it is enough that the sound exists.
  if (CurrentGame().Sounds.Exists(sound) && Device()) Device()->Discard(sound);
}

void RestoreSound(int32_t sound) {
  // Looked up directly and not through SoundOrReport, which would report a missing sound.
  const CSound *found = CurrentGame().Sounds.Get(sound);
  if (found && Device()) Device()->Restore(sound, *found);
}

void ReleaseIdleSounds() {
  ISoundDevice *device = Device();
  if (!device) return;
  const CSoundList &sounds = CurrentGame().Sounds;
  // Sounds not marked load-on-use keep their players even when idle.
  for (int32_t i = 0; i < sounds.Count(); ++i)
    if (const CSound *sound = sounds.Get(i); sound && sound->LoadOnUse)
      device->ReleaseIdle(i, *sound);
}
