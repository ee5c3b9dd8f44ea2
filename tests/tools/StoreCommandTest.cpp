// vnt store: the registry's stand-in seen and changed from the command line.
#include <fstream>

#include "ToolTest.h"
#include "platform/Player_Preferences.h"
#include "platform/Store_Sqlite.h"

namespace {

using namespace tooltest;

class StoreCommand : public ToolTest {
 protected:
  CommandResult Store(std::vector<std::string> words) {
    words.insert(words.begin(), {"--store", Path("store.sqlite").string()});
    return RunVnt("store", words);
  }
};

TEST_F(StoreCommand, SetsListsGetsAndDeletesTypedValues) {
  const std::string key = "Software/Vantor 4/77";
  EXPECT_EQ(Store({"set", key, "Name1", "--string", "Ann\rB"}).Status, 0);
  EXPECT_EQ(Store({"set", key, "Value1", "--integer", "1200"}).Status, 0);
  EXPECT_EQ(Store({"set", key, "speed", "--real", "0.25"}).Status, 0);
  EXPECT_EQ(Store({"set", "Software/Vantor 4/770", "x", "--real", "1"}).Status, 0);

  CommandResult list = Store({"list", key});
  EXPECT_EQ(list.Status, 0);
  // Only the key and the keys below it, not a key that merely starts with the same text;
  // names in the store's order, which ignores case as the registry does.
  EXPECT_EQ(list.Out,
            "Software/Vantor 4/77\tName1\tstring\tAnn\\rB\n"
            "Software/Vantor 4/77\tspeed\treal\t0.25\n"
            "Software/Vantor 4/77\tValue1\tinteger\t1200\n");
  EXPECT_EQ(Store({"get", key, "Value1"}).Out, "1200\n");

  CommandResult missing = Store({"get", key, "Nobody"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Err.find("no value Nobody"), std::string::npos);

  EXPECT_EQ(Store({"delete", key, "speed"}).Status, 0);
  EXPECT_EQ(Store({"get", key, "speed"}).Status, 1);
  EXPECT_EQ(Store({"delete", key}).Status, 0);  // the rest of the key
  EXPECT_EQ(Store({"list", key}).Out, "");
  EXPECT_EQ(Store({"delete", key}).Status, 1);  // nothing left
  EXPECT_EQ(Store({"list"}).Out, "Software/Vantor 4/770\tx\treal\t1\n");
}

TEST_F(StoreCommand, SwitchesSecureMode) {
  EXPECT_EQ(Store({"secure-mode", "show"}).Out, "off\n");  // no preference: off
  EXPECT_EQ(Store({"secure-mode", "on"}).Status, 0);
  EXPECT_EQ(Store({"secure-mode", "show"}).Out, "on\n");
  EXPECT_EQ(Store({"get", "Software/Vantor 4/Preferences", "Warning"}).Out, "1\n");
  EXPECT_EQ(Store({"secure-mode", "off"}).Status, 0);
  EXPECT_EQ(Store({"secure-mode", "show"}).Out, "off\n");
}

// What vnt store sets is what the player reads; a game's own zoom wins over every game's.
TEST_F(StoreCommand, SetsAndShowsThePlayersPreferences) {
  auto read = [&](int32_t gameId) {
    SqliteStore store(Path("store.sqlite").string());
    return ReadPlayerPreferences(store, gameId);
  };
  EXPECT_EQ(Store({"zoom", "show"}).Out, "auto\n");
  EXPECT_EQ(Store({"scaling", "show"}).Out, "sharp\n");
  EXPECT_EQ(Store({"fullscreen-fit", "show"}).Out, "off\n");
  EXPECT_EQ(Store({"zoom", "2"}).Status, 0);
  EXPECT_EQ(Store({"zoom", "3", "77"}).Status, 0);
  EXPECT_EQ(Store({"scaling", "smooth"}).Status, 0);
  EXPECT_EQ(Store({"fullscreen-fit", "stretch-aspect"}).Status, 0);
  EXPECT_EQ(Store({"zoom", "show", "77"}).Out, "3\n");
  EXPECT_EQ(Store({"zoom", "show", "78"}).Out, "2\n");
  PlayerPreferences own = read(77);
  EXPECT_EQ(own.Zoom, 3);
  EXPECT_EQ(own.Filter, ScaleFilter::Smooth);
  EXPECT_EQ(own.Fit, FullScreenFit::StretchAspect);
  EXPECT_EQ(read(78).Zoom, 2);

  EXPECT_EQ(Store({"zoom", "auto", "77"}).Status, 0);  // Ctrl+0 does the same
  EXPECT_EQ(read(77).Zoom, 2);
  EXPECT_EQ(Store({"zoom", "auto"}).Status, 0);
  EXPECT_EQ(read(77).Zoom, 0);

  // Values set by hand that are no word of their preference or no zoom are the defaults.
  const std::string key = PreferencesKey;
  EXPECT_EQ(Store({"set", key, "scaling", "--string", "blurry"}).Status, 0);
  EXPECT_EQ(Store({"set", key, "zoom", "--integer", "-3"}).Status, 0);
  EXPECT_EQ(Store({"scaling", "show"}).Out, "sharp\n");
  EXPECT_EQ(read(77).Zoom, 0);
  EXPECT_EQ(read(77).Filter, ScaleFilter::Sharp);
}

TEST_F(StoreCommand, MapsThePadsControlsToKeys) {
  const std::string defaults =
      "on\nUp\tvk_up\nDown\tvk_down\nLeft\tvk_left\nRight\tvk_right\nA\tvk_space\n"
      "B\tvk_enter\nX\tvk_control\nY\tvk_shift\nBack\tvk_escape\nGuide\tnone\n"
      "Start\tvk_enter\nLeftStick\tnone\nRightStick\tnone\nLeftShoulder\tnone\n"
      "RightShoulder\tnone\n";
  EXPECT_EQ(Store({"gamepad", "show"}).Out, defaults);
  // Keys by their constant, by letter or digit, by code; controls whatever their case.
  EXPECT_EQ(Store({"gamepad", "a", "z"}).Status, 0);
  EXPECT_EQ(Store({"gamepad", "LEFTSHOULDER", "vk_pageup"}).Status, 0);
  EXPECT_EQ(Store({"gamepad", "RightShoulder", "186"}).Status, 0);
  EXPECT_EQ(Store({"gamepad", "Start", "none"}).Status, 0);
  EXPECT_EQ(Store({"gamepad", "off"}).Status, 0);
  EXPECT_EQ(Store({"get", "Software/Vantor 4/Preferences", "GamepadA"}).Out, "90\n");
  std::string changed = defaults;
  for (auto [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"on\n", "off\n"},
           {"A\tvk_space", "A\tZ"},
           {"Start\tvk_enter", "Start\tnone"},
           {"LeftShoulder\tnone", "LeftShoulder\tvk_pageup"},
           {"RightShoulder\tnone", "RightShoulder\t186"}})
    changed.replace(changed.find(from), from.size(), to);
  EXPECT_EQ(Store({"gamepad", "show"}).Out, changed);
  // A value set by hand that is no key code keeps the default.
  EXPECT_EQ(Store({"set", "Software/Vantor 4/Preferences", "GamepadB", "--string", "x"}).Status, 0);
  EXPECT_EQ(Store({"gamepad", "show"}).Out, changed);
  // Back to the defaults, one control at a time.
  for (const char *control : {"A", "Start", "LeftShoulder", "RightShoulder", "B"})
    EXPECT_EQ(Store({"gamepad", control, "default"}).Status, 0);
  EXPECT_EQ(Store({"gamepad", "on"}).Status, 0);
  EXPECT_EQ(Store({"gamepad", "show"}).Out, defaults);
}

TEST_F(StoreCommand, BadCommandLinesAndUnusableStores) {
  for (std::vector<std::string> words :
       std::vector<std::vector<std::string>>{{},
                                             {"fetch"},
                                             {"get", "key"},
                                             {"set", "key", "name", "--real", "fast"},
                                             {"set", "key", "name", "--number", "1"},
                                             {"secure-mode", "maybe"},
                                             {"zoom", "0"},
                                             {"zoom", "big"},
                                             {"zoom", "2", "game"},
                                             {"scaling", "blurry"},
                                             {"fullscreen-fit"},
                                             {"gamepad", "maybe"},
                                             {"gamepad", "Z", "vk_space"},
                                             {"gamepad", "A", "vk_anykey"},
                                             {"gamepad", "A", "256"},
                                             {"gamepad", "A", "space"},
                                             {"list", "a", "b"}}) {
    CommandResult result = Store(words);
    EXPECT_EQ(result.Status, 2) << (words.empty() ? "" : words[0]);
    EXPECT_NE(result.Err.find("usage: vnt store"), std::string::npos);
  }
  EXPECT_EQ(RunVnt("store", {"--store"}).Status, 2);

  // A file that is not a store is refused with a message, and left as it was.
  std::ofstream(Path("broken.sqlite")) << "not a database at all, just some text";
  CommandResult broken = RunVnt("store", {"--store", Path("broken.sqlite").string(), "list"});
  EXPECT_EQ(broken.Status, 1);
  EXPECT_NE(broken.Err.find("cannot use the store"), std::string::npos);
  std::ifstream in(Path("broken.sqlite"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "not a database at all, just some text");
}

}  // namespace
