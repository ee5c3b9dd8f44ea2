// Plays every scenario folder of tests/games with vnt play and compares what it prints.
//
// A scenario folder holds: project/ (the game, as vnt pack reads it), about.txt (one line:
// what the scenario proves), expected.txt (the standard output of vnt play), and
// optionally args.txt (further options on one line), input.txt, dialogs.txt and
// status.txt (the exit status, 0 when missing). Each run starts in an empty working folder.
// Instead of project/, project.txt may name a project folder relative to the repository,
// so that a scenario plays an example game as it ships.
//
// An optional pixels.txt checks the frames: each run then writes them (--frames) into its
// own working folder, the two runs must write the same files byte for byte, and each line
// of pixels.txt must hold for the frames of the first run. One check a line; blank lines
// and lines starting with # are skipped:
//   STEP X Y RRGGBB   pixel (X, Y) of the frame of step STEP has that colour (hex)
//   size STEP W H     the frame of step STEP is W by H pixels
//   none STEP         step STEP wrote no frame

#include <QImage>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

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

fs::path ScenarioProject(const fs::path &folder) {
  std::vector<std::string> named = Words(ReadBytes(folder / "project.txt"));
  if (named.empty()) return folder / "project";
  return fs::path(VANTOR_TEST_DATA).parent_path() / named[0];
}

fs::path FramePath(const fs::path &frames, int step) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06d.png", step);
  return frames / name;
}

// The frame files of a run by name, with their bytes.
std::map<std::string, std::string> FrameFiles(const fs::path &frames) {
  std::map<std::string, std::string> files;
  if (fs::is_directory(frames))
    for (const auto &entry : fs::directory_iterator(frames))
      files[entry.path().filename().string()] = ReadBytes(entry.path());
  return files;
}

bool ReadInt(const std::string &text, int &value) {
  const char *end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && at == end;
}

// Why one line of pixels.txt does not hold for the frames, or empty when it does.
std::string FrameCheckFailure(const std::vector<std::string> &words, const fs::path &frames) {
  const std::string &kind = words[0];
  int step = 0, x = 0, y = 0;
  bool readable = false;
  if (kind == "none")
    readable = words.size() == 2 && ReadInt(words[1], step);
  else if (kind == "size")
    readable = words.size() == 4 && ReadInt(words[1], step) && ReadInt(words[2], x) &&
               ReadInt(words[3], y);
  else
    readable = words.size() == 4 && ReadInt(words[0], step) && ReadInt(words[1], x) &&
               ReadInt(words[2], y) && words[3].size() == 6 &&
               words[3].find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
  if (!readable) return "cannot read the line";

  fs::path path = FramePath(frames, step);
  if (kind == "none") return fs::exists(path) ? "a frame was written" : "";
  QImage frame(QString::fromStdString(path.string()));
  if (frame.isNull()) return "no frame " + path.filename().string();
  if (kind == "size")
    return frame.width() == x && frame.height() == y
               ? ""
               : "the frame is " + std::to_string(frame.width()) + " by " +
                     std::to_string(frame.height());
  if (!frame.valid(x, y)) return "the point is outside the frame";
  char seen[8];
  QRgb pixel = frame.pixel(x, y);
  std::snprintf(seen, sizeof seen, "%02X%02X%02X", qRed(pixel), qGreen(pixel), qBlue(pixel));
  std::string wanted = words[3];
  std::transform(wanted.begin(), wanted.end(), wanted.begin(), ::toupper);
  return wanted == seen ? "" : "the pixel is " + std::string(seen);
}

class GameScenario : public ToolTest, public testing::WithParamInterface<std::string> {};

TEST_P(GameScenario, PrintsWhatItShould) {
  fs::path folder = GamesFolder() / GetParam();
  std::string about = ReadBytes(folder / "about.txt");
  ASSERT_FALSE(about.empty()) << "a scenario says what it proves in about.txt";
  EXPECT_EQ(std::count(about.begin(), about.end(), '\n'), 1) << "about.txt is one line";

  std::string game = Pack(ScenarioProject(folder), "game.vnt");
  std::vector<std::string> arguments = Words(ReadBytes(folder / "args.txt"));
  for (const char *file : {"input", "dialogs"}) {
    fs::path path = folder / (std::string(file) + ".txt");
    if (fs::exists(path))
      arguments.insert(arguments.end(), {"--" + std::string(file), path.string()});
  }
  fs::path pixels = folder / "pixels.txt";
  bool checksFrames = fs::exists(pixels);
  // Relative, so that each run writes into its own working folder.
  if (checksFrames) arguments.insert(arguments.end(), {"--frames", "frames"});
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
  if (!checksFrames) return;

  std::map<std::string, std::string> frames = FrameFiles(Path("first") / "frames");
  std::map<std::string, std::string> again = FrameFiles(Path("second") / "frames");
  std::string differing;
  for (const auto &[name, bytes] : frames)
    if (!again.count(name) || again[name] != bytes) differing += " " + name;
  for (const auto &entry : again)
    if (!frames.count(entry.first)) differing += " " + entry.first;
  EXPECT_EQ(differing, "") << "frames that differ between the two runs";

  std::istringstream lines(ReadBytes(pixels));
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    std::vector<std::string> words = Words(line);
    if (words.empty() || line[0] == '#') continue;
    EXPECT_EQ(FrameCheckFailure(words, Path("first") / "frames"), "")
        << "pixels.txt line " << number << ": " << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Games, GameScenario, testing::ValuesIn(Scenarios()),
                         [](const testing::TestParamInfo<std::string> &info) {
                           return info.param;
                         });

}  // namespace
