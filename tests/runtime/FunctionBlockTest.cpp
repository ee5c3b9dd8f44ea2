// The graphics, game, file, interaction and event blocks of the function registry: every
// name in its fixed order, each with its number of arguments, graphics right after the math
// and string functions, then the game block, the file block, the interaction block, and the
// event block last.

#include <utility>
#include <vector>

#include "RuntimeWorld.h"
#include "script/Function_Registry.h"

namespace {

using Entries = std::vector<std::pair<const char *, int>>;

// Checks that the entries follow one another from the first one's number; gives that
// number.
int32_t ExpectBlock(const Entries &entries) {
  // The first entry anchors the block, so this check alone would pass wherever the block stood;
  // the caller compares the number given back with the neighbouring block. The list must not be
  // empty, since entry 0 is read at once.
  int32_t first = LookUpFunction(entries[0].first);
  // An unknown name gives -1. The check does not stop the loop, so with the first name missing the
  // second would be expected at 0, and failures further down may only follow from this one.
  EXPECT_GE(first, 0) << entries[0].first;
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].first);
    // The place in the list is the offset: draw_sprite, at index 3 of the graphics list, must have
    // the first number plus 3. A name inserted, dropped or swapped in the registry therefore shows
    // at the first entry it displaces.
    EXPECT_EQ(LookUpFunction(entries[i].first), first + int32_t(i));
    // The count is asked of the expected number, not of the number just looked up, so it tests
    // what really stands at that place.
    EXPECT_EQ(FunctionArgumentCount(first + int32_t(i)), entries[i].second);
  }
  return first;
}

// The lists are written out in registry order and chained by arithmetic: each block must begin
// where the one before it ends, and the last must end at the total count. Together this leaves no
// room for an extra function between or after them.
TEST(FunctionBlocks, GraphicsGameFileInteractionAndEventFunctionsTakeTheirPlaces) {
  // This test uses no fixture, so it fills the registry itself; the lookups below depend on it.
  RegisterBuiltIns();
  // The spelling room_resart is the one the registry holds, and the correct spelling must stay
  // unknown, as the last check shows. Correcting it here would break the lookup.
  const Entries game = {
      {"place_free", 2},         {"place_empty", 2},        {"place_meeting", 3},
      {"place_snapped", 2},      {"move_random", 2},        {"move_snap", 2},
      {"move_towards_point", 3}, {"move_contact", 1},       {"move_bounce", 1},
      {"move_bounce_solid", 1},  {"move_bounce_all", 1},    {"motion_set", 2},
      {"motion_add", 2},         {"distance_to_point", 2},  {"distance_to_object", 1},
      {"instance_find", 2},      {"instance_exists", 1},    {"instance_number", 1},
      {"instance_position", 3},  {"instance_nearest", 3},   {"instance_furthest", 3},
      {"instance_place", 3},     {"instance_create", 3},    {"instance_change", 2},
      {"instance_destroy", 0},   {"instance_sprite", 1},    {"position_empty", 2},
      {"position_meeting", 3},   {"position_destroy", 2},   {"position_change", 4},
      {"room_goto", 1},          {"room_goto_previous", 0}, {"room_goto_next", 0},
      {"room_previous", 1},      {"room_next", 1},          {"room_resart", 0},
      {"game_end", 0},           {"game_restart", 0},       {"game_load", 1},
      {"game_save", 1},          {"sound_isplaying", 1},    {"sound_play", 1},
      {"sound_loop", 1},         {"sound_stop", 1},         {"sound_pan", 2},
      {"sound_volume", 2},       {"sound_frequency", 2},    {"sleep", 1}};
  // The size goes into the arithmetic for the next block, so an entry lost from this list by
  // accident should stop the test here rather than show as a misplaced file block.
  ASSERT_EQ(game.size(), 48u);
  const Entries events = {
      {"event_perform", 2},      {"event_user", 1},         {"event_perform_object", 3},
      {"event_inherited", 0},    {"sprite_discard", 1},     {"sprite_restore", 1},
      {"background_discard", 1}, {"background_restore", 1}, {"sound_discard", 1},
      {"sound_restore", 1},      {"discard_all", 0}};
  const Entries graphics = {{"screen_redraw", 0},
                            {"screen_refresh", 0},
                            {"make_color", 3},
                            {"draw_sprite", 4},
                            {"draw_sprite_scaled", 5},
                            {"draw_sprite_stretched", 6},
                            {"draw_sprite_transparent", 6},
                            {"draw_background", 3},
                            {"draw_background_scaled", 4},
                            {"draw_background_stretched", 5},
                            {"draw_background_transparent", 5},
                            {"draw_background_tiled", 3},
                            {"draw_pixel", 2},
                            {"draw_fill", 2},
                            {"draw_line", 4},
                            {"draw_text", 3},
                            {"draw_circle", 3},
                            {"draw_ellipse", 4},
                            {"draw_rectangle", 4},
                            {"draw_roundrect", 4},
                            {"draw_triangle", 6},
                            {"draw_arc", 8},
                            {"draw_chord", 8},
                            {"draw_pie", 8},
                            {"draw_button", 5},
                            {"string_width", 1},
                            {"string_height", 1},
                            {"screen_gamma", 3},
                            {"screen_save", 1},
                            {"screen_save_part", 5}};
  ASSERT_EQ(graphics.size(), 30u);
  int32_t graphicsFirst = ExpectBlock(graphics);
  // The function point_direction is the last one before the graphics block, which ties the chain
  // to the functions registered earlier.
  EXPECT_EQ(graphicsFirst, LookUpFunction("point_direction") + 1);
  int32_t gameFirst = ExpectBlock(game);
  // With 30 graphics functions, place_free comes 30 numbers after screen_redraw.
  EXPECT_EQ(gameFirst, graphicsFirst + int32_t(graphics.size()));
  const Entries files = {{"file_open_read", 1},
                         {"file_open_write", 1},
                         {"file_close", 0},
                         {"file_read_string", 0},
                         {"file_read_real", 0},
                         {"file_readln", 0},
                         {"file_eof", 0},
                         {"file_write_string", 1},
                         {"file_write_real", 1},
                         {"file_writeln", 0},
                         {"file_exists", 1},
                         {"file_delete", 1},
                         {"file_rename", 2},
                         {"file_copy", 2},
                         {"registry_write_string", 2},
                         {"registry_write_real", 2},
                         {"registry_read_string", 1},
                         {"registry_read_real", 1},
                         {"registry_exists", 1},
                         {"execute_program", 3},
                         {"execute_shell", 2}};
  int32_t filesFirst = ExpectBlock(files);
  // The 48 game functions lie between place_free and file_open_read.
  EXPECT_EQ(filesFirst, gameFirst + int32_t(game.size()));
  const Entries interaction = {
      {"show_image", 3},           {"show_video", 3},        {"show_text", 4},
      {"show_info", 0},            {"highscore_show", 1},    {"highscore_clear", 0},
      {"highscore_add", 2},        {"highscore_value", 1},   {"highscore_name", 1},
      {"show_message", 1},         {"show_question", 1},     {"show_menu", 2},
      {"get_integer", 2},          {"get_string", 2},        {"get_color", 1},
      {"get_open_filename", 2},    {"get_save_filename", 2}, {"keyboard_check", 1},
      {"keyboard_check_direct", 1}, {"mouse_check_button", 1}, {"joystick_exists", 1},
      {"joystick_direction", 1},   {"joystick_check_button", 2}, {"joystick_xpos", 1},
      {"joystick_ypos", 1},        {"joystick_zpos", 1},     {"keyboard_clear", 1},
      {"mouse_clear", 1},          {"io_clear", 0},          {"io_handle", 0},
      {"keyboard_wait", 0}};
  ASSERT_EQ(interaction.size(), 31u);
  int32_t interactionFirst = ExpectBlock(interaction);
  EXPECT_EQ(interactionFirst, filesFirst + int32_t(files.size()));
  int32_t eventsFirst = ExpectBlock(events);
  EXPECT_EQ(eventsFirst, interactionFirst + int32_t(interaction.size()));
  // Nothing may follow the events: with 188 functions and 11 events the block starts at 177 and
  // ends at 187, the last number.
  EXPECT_EQ(eventsFirst, FunctionCount() - int32_t(events.size()));
  // The five blocks hold 30 + 48 + 21 + 31 + 11 = 141 functions, which leaves 47 for those
  // registered before the graphics.
  EXPECT_EQ(FunctionCount(), 188);
  EXPECT_EQ(LookUpFunction("room_restart"), -1);
}

}  // namespace
