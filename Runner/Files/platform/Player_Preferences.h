#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform_Store.h"
#include "platform/Platform_Window.h"

// The player's own preferences, kept in the store beside secure mode: how the window shows
// a game. None changes what the game sees of its screen (its size, the mouse in the room).

// How a picture is enlarged: pixels kept square and sharp, or smoothed.
enum class ScaleFilter { Sharp, Smooth };

struct PlayerPreferences {
  int32_t Zoom = 0;  // of the window; 0: the largest that fits the screen
  ScaleFilter Filter = ScaleFilter::Sharp;
  FullScreenFit Fit = FullScreenFit::Off;
};

// Values under PreferencesKey: "zoom" an integer, the others one of their words.
inline constexpr const char *ZoomPreference = "zoom";
// No screen holds a window a thousand times a game's size; a larger number is a slip.
inline constexpr int32_t LargestZoomPreference = 1000;
// The zoom the player chose for one game: a value under this key named by the game id.
inline constexpr const char *GameZoomKey = "Software/Vantor 4/Preferences/Zoom";

// A preference that is one of a few words; the first is the default.
struct WordPreference {
  const char *Name;
  std::vector<const char *> Words;
};
const std::vector<WordPreference> &WordPreferences();
// The word in effect: the stored one, or the default when it is missing or not a word of
// the preference.
std::string ReadWordPreference(IStore &store, const WordPreference &preference);

// Each game's own zoom when the player chose one, else the zoom for every game.
PlayerPreferences ReadPlayerPreferences(IStore &store, int32_t gameId);
// The zoom for every game (0: none), or with a game id that game's own.
int32_t ReadZoomPreference(IStore &store, const std::string &gameId = {});
// Keeps the zoom; 0 forgets it, so that the default holds again. False when the store
// could not keep it.
bool KeepZoomPreference(IStore &store, int32_t zoom, const std::string &gameId = {});
