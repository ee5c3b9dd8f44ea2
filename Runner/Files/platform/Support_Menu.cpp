/*
 * Cuts a menu string into entries in one pass from left to right.
 */
#include "platform/Support_Menu.h"

std::vector<MenuItem> SplitMenuItems(const std::string &items) {
  std::vector<MenuItem> menu;
  int next = 0;
  size_t start = 0;
  while (start < items.size()) {
    size_t bar = items.find('|', start);
    if (bar == std::string::npos) bar = items.size();
    MenuItem item;
    item.Caption = items.substr(start, bar - start);
    // A separator uses up no number: "a|-|b" gives 0, -1, 1.
    if (item.Caption != "-") item.Number = next++;
    menu.push_back(std::move(item));
    start = bar + 1;
  }
  return menu;
}
