#pragma once

#include <string>
#include <vector>

// One entry of a pop-up menu built from a game's items string.
struct MenuItem {
  std::string Caption;
  int Number = -1;  // counts choosable items from 0; -1 for a separator ("-")
};

// Splits "a|-|b" at each "|": a trailing "|" adds no empty item, "||" adds one, an empty
// string gives none.
std::vector<MenuItem> SplitMenuItems(const std::string &items);
