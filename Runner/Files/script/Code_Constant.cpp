/*
 * Keeps named numbers in one process-wide table that is read in two directions. RegisterConstants
 * fills it through AddConstant, which appends each pair to a list and notes in a hash map where a
 * name first appeared. FindConstant goes from name to value through the map, while ConstantNameOf
 * goes from value to name by scanning the list, so the order of registration decides which of
 * several equal values gives its name. Lookups made before the table is filled find nothing.
 */
#include "script/Code_Constant.h"

#include <unordered_map>
#include <vector>

#include "platform/Platform_Keys.h"

namespace {

struct ConstantTable {
  // Entries are only ever appended, so a position stored in First stays right even when the vector
  // grows and moves its elements.
  std::vector<std::pair<std::string, double>> Entries;
  std::unordered_map<std::string, size_t> First;  // name -> position of its first entry
};

// Built on the first call, so the table exists even when another file's static initializer is the
// first to use it.
ConstantTable &Table() {
  static ConstantTable table;
  return table;
}

}  // namespace

void AddConstant(const std::string &name, double value) {
  ConstantTable &table = Table();
  // Must run before the append: the size is then the position the new entry is about to take. For
  // a name already present try_emplace changes nothing, so the older value keeps winning in
  // FindConstant, though the duplicate still joins the list.
  table.First.try_emplace(name, table.Entries.size());
  table.Entries.emplace_back(name, value);
}

// On a miss `value` is left as the caller had it.
bool FindConstant(std::string_view name, RValue &value) {
  const ConstantTable &table = Table();
  // The map is keyed by std::string and its find takes that type, hence the temporary copy of the
  // view.
  auto it = table.First.find(std::string(name));
  if (it == table.First.end()) return false;
  value = RValue(table.Entries[it->second].second);
  return true;
}

// The reference is to the live table: a later AddConstant may reallocate the vector and invalidate
// iterators held by the caller.
const std::vector<std::pair<std::string, double>> &ConstantEntries() {
  return Table().Entries;
}

std::string ConstantNameOf(std::string_view prefix, double value) {
  // The comparison is exact, with no tolerance. The prefix separates groups that share values: 2
  // gives "fa_right" for "fa_" but "mb_right" for "mb_". A name shorter than the prefix simply
  // fails to match, since substr stops at its end, and an empty prefix accepts every name.
  for (const auto &[name, constant] : Table().Entries)
    if (constant == value && std::string_view(name).substr(0, prefix.size()) == prefix) return name;
  return {};
}

// Meant to run once: a second call would append the whole list again, leaving lookups unchanged
// but doubling what ConstantEntries returns.
void RegisterConstants() {
  // Order matters where values repeat within a prefix: 8421504 with "c_" gives "c_dkgray", as it
  // stands before "c_gray", and vk::Enter gives "vk_enter", not "vk_return".
  static const std::pair<const char *, double> constants[] = {
      {"true", 1},
      {"false", 0},
      {"pi", 3.141592653589793},
      // Colours: red + 256 * green + 65536 * blue.
      {"c_aqua", 16776960},
      {"c_black", 0},
      {"c_blue", 16711680},
      {"c_dkgray", 8421504},
      {"c_fuchsia", 16711935},
      {"c_gray", 8421504},
      {"c_green", 32768},
      {"c_lime", 65280},
      {"c_ltgray", 12632256},
      {"c_maroon", 128},
      {"c_navy", 8388608},
      {"c_olive", 32896},
      {"c_purple", 8388736},
      {"c_red", 255},
      {"c_silver", 12632256},
      {"c_teal", 8421376},
      {"c_white", 16777215},
      {"c_yellow", 65535},
      {"bs_hollow", 0},
      {"bs_solid", 1},
      {"bs_bdiagonal", 2},
      {"bs_fdiagonal", 3},
      {"bs_cross", 4},
      {"bs_diagcross", 5},
      {"bs_horizontal", 6},
      {"bs_vertical", 7},
      {"fs_normal", 0},
      {"fs_bold", 1},
      {"fs_italic", 2},
      {"fs_bolditalic", 3},
      {"fa_left", 0},
      {"fa_center", 1},
      {"fa_right", 2},
      {"mb_none", 0},
      {"mb_left", 1},
      {"mb_right", 2},
      {"mb_middle", 3},
      // Keys: virtual-key codes.
      {"vk_nokey", 0},
      {"vk_anykey", -1},
      {"vk_enter", vk::Enter},
      {"vk_return", vk::Enter},
      {"vk_shift", vk::Shift},
      {"vk_control", vk::Control},
      {"vk_alt", vk::Alt},
      {"vk_escape", vk::Escape},
      {"vk_space", vk::Space},
      {"vk_backspace", vk::Backspace},
      {"vk_tab", vk::Tab},
      {"vk_pause", vk::Pause},
      {"vk_printscreen", vk::PrintScreen},
      {"vk_left", vk::Left},
      {"vk_right", vk::Right},
      {"vk_up", vk::Up},
      {"vk_down", vk::Down},
      {"vk_home", vk::Home},
      {"vk_end", vk::End},
      {"vk_delete", vk::Delete},
      {"vk_insert", vk::Insert},
      {"vk_pageup", vk::PageUp},
      {"vk_pagedown", vk::PageDown},
      {"vk_f1", vk::F1},
      {"vk_f2", vk::F1 + 1},
      {"vk_f3", vk::F1 + 2},
      {"vk_f4", vk::F4},
      {"vk_f5", vk::F5},
      {"vk_f6", vk::F6},
      {"vk_f7", vk::F1 + 6},
      {"vk_f8", vk::F1 + 7},
      {"vk_f9", vk::F1 + 8},
      {"vk_f10", vk::F1 + 9},
      {"vk_f11", vk::F1 + 10},
      {"vk_f12", vk::F12},
      {"vk_numpad0", vk::Numpad0},
      {"vk_numpad1", vk::Numpad0 + 1},
      {"vk_numpad2", vk::Numpad0 + 2},
      {"vk_numpad3", vk::Numpad0 + 3},
      {"vk_numpad4", vk::Numpad0 + 4},
      {"vk_numpad5", vk::Numpad0 + 5},
      {"vk_numpad6", vk::Numpad0 + 6},
      {"vk_numpad7", vk::Numpad0 + 7},
      {"vk_numpad8", vk::Numpad0 + 8},
      {"vk_numpad9", vk::Numpad0 + 9},
      {"vk_divide", vk::Divide},
      {"vk_multiply", vk::Multiply},
      {"vk_substract", vk::Subtract},
      {"vk_add", vk::Add},
      {"vk_decimal", vk::Decimal},
      {"vk_lshift", vk::LeftShift},
      {"vk_lcontrol", vk::LeftControl},
      {"vk_lalt", vk::LeftAlt},
      {"vk_rshift", vk::RightShift},
      {"vk_rcontrol", vk::RightControl},
      {"vk_ralt", vk::RightAlt},
      // Event kinds, then the numbers of mouse and other events.
      {"ev_create", 0},
      {"ev_destroy", 1},
      {"ev_step", 3},
      {"ev_alarm", 2},
      {"ev_keyboard", 5},
      {"ev_mouse", 6},
      {"ev_collision", 4},
      {"ev_other", 7},
      {"ev_draw", 8},
      {"ev_left_button", 0},
      {"ev_right_button", 1},
      {"ev_middle_button", 2},
      {"ev_no_button", 3},
      {"ev_outside", 0},
      {"ev_boundary", 1},
      {"ev_game_start", 2},
      {"ev_game_end", 3},
      {"ev_room_start", 4},
      {"ev_room_end", 5},
      {"ev_no_more_lives", 6},
      {"ev_animation_end", 7},
  };
  for (const auto &[name, value] : constants) AddConstant(name, value);
}
