#pragma once

#include <cstdint>

// The sound commands of actions and script functions. A sound index with no sound is
// reported ("... non-existing sound: " and the number) and nothing else happens. Without a
// sound device the game runs silent: nothing plays and nothing is playing.
bool SoundIsPlaying(int32_t sound);
// Background music (kind 1) first stops every other background music that plays.
void PlaySound(int32_t sound, bool loop);
void StopSound(int32_t sound);
void SetSoundPan(int32_t sound, double value);
void SetSoundVolume(int32_t sound, double value);
void SetSoundFrequency(int32_t sound, double value);

// The players of the sound resources: discard and restore one; free the idle players of
// the load-on-use sounds. None reports anything.
void DiscardSound(int32_t sound);
void RestoreSound(int32_t sound);
void ReleaseIdleSounds();
