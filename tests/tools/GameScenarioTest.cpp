// Plays every scenario folder of tests/games with vnt play and compares what it prints.
//
// A scenario folder holds: project/ (the game, as vnt pack reads it), about.txt (one line:
// what the scenario proves), expected.txt (the standard output of vnt play), and
// optionally args.txt (further options on one line), input.txt, dialogs.txt and
// status.txt (the exit status, 0 when missing). Each run starts in an empty working folder.

#include <algorithm>

#include "ToolTest.h"

namespace {

using namespace tooltest;

fs::path GamesFolder() {
  return fs::path(VANTOR_TEST_DATA) / "games";
}

std::vector<std::string> Scenarios() {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(GamesFolder()))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Words(const std::string &line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

class GameScenario : public ToolTest, public testing::WithParamInterface<std::string> {};

TEST_P(GameScenario, PrintsWhatItShould) {
  fs::path folder = GamesFolder() / GetParam();
  std::string about = ReadBytes(folder / "about.txt");
  ASSERT_FALSE(about.empty()) << "a scenario says what it proves in about.txt";
  EXPECT_EQ(std::count(about.begin(), about.end(), '\n'), 1) << "about.txt is one line";

  std::string game = Pack(folder / "project", "game.vnt");
  std::vector<std::string> arguments = Words(ReadBytes(folder / "args.txt"));
  for (const char *file : {"input", "dialogs"}) {
    fs::path path = folder / (std::string(file) + ".txt");
    if (fs::exists(path))
      arguments.insert(arguments.end(), {"--" + std::string(file), path.string()});
  }
  arguments.push_back(game);

  // Each run plays in a fresh folder of its own, where the game's relative files (saved
  // games) go.
  auto playIn = [&](const std::string &name) {
    fs::path previous = fs::current_path();
    fs::create_directories(Path(name));
    fs::current_path(Path(name));
    CommandResult result = RunVnt("play", arguments);
    fs::current_path(previous);
    return result;
  };
  CommandResult first = playIn("first");
  std::string status = ReadBytes(folder / "status.txt");
  EXPECT_EQ(first.Status, status.empty() ? 0 : std::stoi(status)) << first.Err;
  std::string expected = ReadBytes(folder / "expected.txt");
  // VANTOR_BLESS=1 writes what was printed as the expectation, for review before commit.
  if (const char *bless = std::getenv("VANTOR_BLESS"); bless && *bless == '1')
    WriteBytes(folder / "expected.txt", first.Out);
  else
    EXPECT_EQ(first.Out, expected);

  // The same game with the same input prints the same bytes.
  CommandResult second = playIn("second");
  EXPECT_EQ(second.Out, first.Out);
  EXPECT_EQ(second.Status, first.Status);
}

INSTANTIATE_TEST_SUITE_P(Games, GameScenario, testing::ValuesIn(Scenarios()),
                         [](const testing::TestParamInfo<std::string> &info) {
                           return info.param;
                         });

}  // namespace
