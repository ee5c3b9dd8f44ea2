#pragma once

#include <cstdint>
#include <string>

// The game's top-ten table, kept in the store under the game's own key as "Name1".."Name10"
// and "Value1".."Value10"; what is missing reads as "<nobody>" with 0. Nothing is cached: a
// second player of the same game on the same store sees every change at once.

constexpr int HighscorePlaces = 10;

// The table as it is stored, place 1 (best) first.
struct HighscoreTable {
  std::string Names[HighscorePlaces];
  int32_t Scores[HighscorePlaces] = {};
};

// The place (1 to 10) a score enters at: the first whose score is lower, so that an equal
// score ranks below the one already there; -1 when it does not enter.
int FindHighscorePlace(const HighscoreTable &table, int32_t score);
// Moves the entries from `place` on one place down (the tenth drops out) and puts the new
// one at `place` (1 to 10).
void InsertHighscore(HighscoreTable &table, int place, const std::string &name, int32_t score);

class IStore;
// The game's table as `store` holds it.
HighscoreTable ReadHighscores(IStore &store);
// Enters the score at its place in `store`, when it has one, as one transaction of the
// store, so that two players adding at once lose nothing. False when it could not be
// stored.
bool AddHighscoreTo(IStore &store, const std::string &name, int32_t score);

// The name and score stored at a place; other places than 1 to 10 read their values of the
// same names, which are normally missing.
std::string HighscoreName(int32_t place);
int32_t HighscoreValue(int32_t place);
// Every place to "<nobody>" with 0.
void ClearHighscores();
// Enters the score at its place, when it has one, without showing anything.
void AddHighscore(const std::string &name, int32_t score);
// Enters the score (with an empty name) when it qualifies, shows the table with the game's
// look, and stores the name the player typed for the new entry.
void ShowHighscoreTable(int32_t score);
