/*
 * Reads and writes the player's display choices in the store, turning whatever is found there into
 * a usable value. Word preferences go from the stored word to its place in a fixed list and from
 * there to an enumeration value. Zoom is kept per game or for all games, with 0 meaning that none
 * is set.
 */
#include "platform/Player_Preferences.h"

#include <cmath>
#include <variant>

namespace {

// This and Fitting pick by position, so they must follow any reordering of the list in
// WordPreferences.
const WordPreference &Scaling() {
  return WordPreferences()[0];
}
const WordPreference &Fitting() {
  return WordPreferences()[1];
}

size_t WordIndex(IStore &store, const WordPreference &preference) {
  std::string word = ReadWordPreference(store, preference);
  for (size_t i = 0; i < preference.Words.size(); ++i)
    if (word == preference.Words[i]) return i;
  return 0;
}

const char *ZoomKey(const std::string &gameId) {
  return gameId.empty() ? PreferencesKey : GameZoomKey;
}
// The result may point into `gameId`, so it is valid only as long as that string.
const char *ZoomName(const std::string &gameId) {
  return gameId.empty() ? ZoomPreference : gameId.c_str();
}

}  // namespace

// Each list of words is in the order of its enumeration.
const std::vector<WordPreference> &WordPreferences() {
  static const std::vector<WordPreference> preferences = {
      {"scaling", {"sharp", "smooth"}},
      {"fullscreen-fit", {"off", "integer", "stretch-aspect"}},
  };
  return preferences;
}

// A missing value, one that is not a string and an unknown word all give the first word, so Words
// must not be empty.
std::string ReadWordPreference(IStore &store, const WordPreference &preference) {
  std::optional<StoreValue> value = store.Read(PreferencesKey, preference.Name);
  if (const std::string *word = value ? std::get_if<std::string>(&*value) : nullptr)
    for (const char *known : preference.Words)
      if (*word == known) return *word;
  return preference.Words.front();
}

int32_t ReadZoomPreference(IStore &store, const std::string &gameId) {
  std::optional<StoreValue> value = store.Read(ZoomKey(gameId), ZoomName(gameId));
  if (!value) return 0;
  int64_t zoom = 0;
  if (const int64_t *whole = std::get_if<int64_t>(&*value)) zoom = *whole;
  // A real is rounded, so 2.6 gives 3 and 0.4 gives 0, which counts as not set. The size check
  // comes first because llround has no defined result for NaN or values out of its range.
  if (const double *real = std::get_if<double>(&*value))
    zoom = std::isfinite(*real) && std::fabs(*real) < double(LargestZoomPreference)
               ? std::llround(*real)
               : 0;
  return zoom >= 1 && zoom <= LargestZoomPreference ? int32_t(zoom) : 0;
}

bool KeepZoomPreference(IStore &store, int32_t zoom, const std::string &gameId) {
  // Not set is stored as no value at all, which ReadZoomPreference reports as 0.
  if (zoom < 1) return store.Delete(ZoomKey(gameId), ZoomName(gameId));
  return store.Write(ZoomKey(gameId), ZoomName(gameId), StoreValue(int64_t(zoom)));
}

PlayerPreferences ReadPlayerPreferences(IStore &store, int32_t gameId) {
  PlayerPreferences preferences;
  preferences.Zoom = ReadZoomPreference(store, std::to_string(gameId));
  if (preferences.Zoom == 0) preferences.Zoom = ReadZoomPreference(store);
  // The index is cast straight to the enumeration: "integer" is at index 1, which is
  // FullScreenFit::Integer.
  preferences.Filter = ScaleFilter(WordIndex(store, Scaling()));
  preferences.Fit = FullScreenFit(WordIndex(store, Fitting()));
  return preferences;
}
