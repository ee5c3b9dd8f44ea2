/*
 * Keeps the high-score table in the platform's store and enters new scores into it. Changes read
 * the whole table, alter the copy in memory and write it back inside one store transaction, while
 * single names and scores are read directly. Showing the table takes two such transactions, one to
 * enter the score without a name and one to add the name after the dialog closes. Without a store,
 * reads give default entries and changes are lost.
 */
#include "runtime/Run_Score.h"

#include <functional>
#include <vector>

#include "Game_Data.h"
#include "Support_Math.h"
#include "platform/Platform.h"
#include "runtime/Function_File.h"
#include "runtime/Run_Game.h"

namespace {

const char *const Nobody = "<nobody>";

std::string NameValue(int32_t place) {
  return "Name" + std::to_string(place);
}
std::string ScoreValue(int32_t place) {
  return "Value" + std::to_string(place);
}

// A value of another type than the table writes (a game may have written it with the
// registry functions) reads as missing, as the registry's typed reads fail on it.
std::string ReadName(IStore &store, int32_t place) {
  std::optional<StoreValue> value = store.Read(GameStoreKey(), NameValue(place));
  // Yields null both when the value is missing and when it holds another type, so one test below
  // covers the two cases.
  const std::string *name = value ? std::get_if<std::string>(&*value) : nullptr;
  return name ? *name : Nobody;
}
int32_t ReadScore(IStore &store, int32_t place) {
  std::optional<StoreValue> value = store.Read(GameStoreKey(), ScoreValue(place));
  const int64_t *score = value ? std::get_if<int64_t>(&*value) : nullptr;
  return score ? WholeToInt(double(*score)) : 0;
}

bool WriteTable(IStore &store, const HighscoreTable &table) {
  std::vector<StoreEntry> entries;
  for (int i = 0; i < HighscorePlaces; ++i) {
    entries.push_back({GameStoreKey(), NameValue(i + 1), table.Names[i]});
    // The score is widened to int64_t because ReadScore accepts no other type; stored otherwise it
    // would read back as 0.
    entries.push_back({GameStoreKey(), ScoreValue(i + 1), int64_t(table.Scores[i])});
  }
  return store.WriteAll(entries);
}

HighscoreTable EmptyTable() {
  HighscoreTable table;
  // Only the names need filling, as the scores start at 0 by their initializer.
  for (std::string &name : table.Names) name = Nobody;
  return table;
}

// Runs a read-modify-write of the table as one transaction of the store; without a store
// the work sees an empty table that is not kept.
void ChangeTable(const std::function<bool(HighscoreTable &table)> &change) {
  IStore *store = CurrentPlatform().Store;
  if (!store) {
    HighscoreTable table = EmptyTable();
    change(table);
    return;
  }
  store->Transact([&change](IStore &transaction) {
    HighscoreTable table = ReadHighscores(transaction);
    // The callback returns whether the table changed. If it did not, the transaction reports
    // success without writing; if it did, the result is that of the write.
    return !change(table) || WriteTable(transaction, table);
  });
}

}  // namespace

HighscoreTable ReadHighscores(IStore &store) {
  HighscoreTable table;
  for (int i = 0; i < HighscorePlaces; ++i) {
    table.Names[i] = ReadName(store, i + 1);
    table.Scores[i] = ReadScore(store, i + 1);
  }
  return table;
}

bool AddHighscoreTo(IStore &store, const std::string &name, int32_t score) {
  return store.Transact([&](IStore &transaction) {
    HighscoreTable table = ReadHighscores(transaction);
    int place = FindHighscorePlace(table, score);
    // A score that does not qualify counts as success, since nothing failed to be stored.
    if (place < 0) return true;
    InsertHighscore(table, place, name, score);
    return WriteTable(transaction, table);
  });
}

int FindHighscorePlace(const HighscoreTable &table, int32_t score) {
  // With scores 100, 80, 80, 50, a new 80 gets place 4, the first with a lower score. In an empty
  // table a score of 0 finds no place, because 0 is not below 0.
  for (int i = 0; i < HighscorePlaces; ++i)
    if (table.Scores[i] < score) return i + 1;
  return -1;
}

void InsertHighscore(HighscoreTable &table, int place, const std::string &name, int32_t score) {
  // Lets callers pass on the -1 of FindHighscorePlace unchecked; the table then stays as it is.
  if (place < 1 || place > HighscorePlaces) return;
  // Runs from the bottom up so that each entry is copied before it is overwritten. For place 9
  // only the ninth entry moves, into the tenth; for place 10 nothing moves and the last entry is
  // replaced.
  for (int j = HighscorePlaces - 1; j >= place; --j) {
    table.Names[j] = table.Names[j - 1];
    table.Scores[j] = table.Scores[j - 1];
  }
  table.Names[place - 1] = name;
  table.Scores[place - 1] = score;
}

std::string HighscoreName(int32_t place) {
  IStore *store = CurrentPlatform().Store;
  return store ? ReadName(*store, place) : Nobody;
}

int32_t HighscoreValue(int32_t place) {
  IStore *store = CurrentPlatform().Store;
  return store ? ReadScore(*store, place) : 0;
}

void ClearHighscores() {
  if (IStore *store = CurrentPlatform().Store) WriteTable(*store, EmptyTable());
}

void AddHighscore(const std::string &name, int32_t score) {
  if (IStore *store = CurrentPlatform().Store) AddHighscoreTo(*store, name, score);
}

void ShowHighscoreTable(int32_t score) {
  ScoreTableView view;
  ChangeTable([&](HighscoreTable &table) {
    view.NewPlace = FindHighscorePlace(table, score);
    InsertHighscore(table, view.NewPlace, "", score);
    // The rows are copied inside the callback because the table exists only while it runs. The
    // view gets them even when the score did not qualify.
    for (int i = 0; i < HighscorePlaces; ++i) view.Places[i] = {table.Names[i], table.Scores[i]};
    return view.NewPlace > 0;
  });
  const GameSettings &settings = CurrentGame().Settings;
  view.Score = score;
  view.BackColor = settings.ScoreBackColor;
  // The view borrows the image, which the game settings go on owning.
  view.BackImage = settings.ScoreUseBackImage ? settings.ScoreBackImage.get() : nullptr;
  view.NewColor = settings.ScoreNewColor;
  view.OtherColor = settings.ScoreOtherColor;
  view.FontName = settings.ScoreFontName;
  view.FontSize = settings.ScoreFontSize;
  view.Border = settings.ScoreBorder;
  IDialogs *dialogs = CurrentPlatform().Dialogs;
  // The dialog runs between the two transactions, so none is held open while the player types.
  std::string name = dialogs ? dialogs->ShowHighscores(view) : "";
  // With no name typed, or no dialogs at all, a new entry stays stored with its empty name.
  if (view.NewPlace < 0 || name.empty()) return;
  // Another player may have entered scores meanwhile and moved the new entry down: it is
  // the first entry from its place on with its score and still without a name.
  ChangeTable([&](HighscoreTable &table) {
    // An entry made at place 3 and pushed down by two better scores is found at index 4. Places
    // above need no look, since insertions only move entries down.
    for (int i = view.NewPlace - 1; i < HighscorePlaces; ++i) {
      if (table.Scores[i] == score && table.Names[i].empty()) {
        table.Names[i] = name;
        return true;
      }
    }
    // The entry has dropped out or been cleared, or there is no store, so the name is discarded
    // and nothing is written.
    return false;
  });
}
