#include <cstdio>
#include <optional>
#include <string>

#include "Game_Data.h"
#include "Play_Frames.h"
#include "Play_Options.h"
#include "Play_Watchdog.h"
#include "Runner_Load.h"
#include "Runner_Register.h"
#include "graphics/Graphics_GDI.h"
#include "graphics/Graphics_Main.h"
#include "platform/headless/Headless_Platform.h"
#include "platform/headless/Headless_Replay.h"
#include "platform/media/Media_Decode.h"
#include "runtime/Event_Main.h"
#include "runtime/Event_Name.h"
#include "runtime/Instance_Class.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_World.h"

namespace {

void PrintLine(const std::string &line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

// The observers live as long as the run; they must not outlive the platform they use.
class PlayHooks {
 public:
  PlayHooks(HeadlessPlatform &platform, const CGameData &game, bool trace, PlayFrames *frames,
            std::string &framesError, StepWatchdog *watchdog) {
    SetPassObserver([&platform, frames, &framesError, watchdog](int64_t nextStep) {
      if (watchdog) watchdog->StepStarted(nextStep);
      platform.Input.SetNextStep(int(nextStep));
      if (frames && framesError.empty() && !frames->StepOver(nextStep - 1, framesError)) Stop();
    });
    if (trace) {
      SetEventObserver([&game](const CInstance &instance, int kind, int number) {
        PrintLine("event " + std::to_string(RunState().StepCount) + " " +
                  std::to_string(instance.id) + " " + game.Objects.Name(instance.object_index) +
                  ": " + EventName(game.Objects, kind, number));
      });
    }
  }
  ~PlayHooks() {
    SetPassObserver(nullptr);
    SetEventObserver(nullptr);
    SetStepLimit(-1);
    RandomSeedOffset() = 0;
  }
  PlayHooks(const PlayHooks &) = delete;
  PlayHooks &operator=(const PlayHooks &) = delete;
};

}  // namespace

int RunPlay(const CommandArguments &arguments) {
  PlayOptions options;
  if (int status = PreparePlay(arguments, options); status >= 0) return status;
  RegisterBuiltIns();

  HeadlessPlatform platform(options.StoreFile);
  std::string storeReport = platform.Store->CheckReplacingDamage();
  if (!storeReport.empty()) std::fprintf(stderr, "vnt play: %s\n", storeReport.c_str());
  if (std::string unwritable = platform.Store->CheckWritable(); !unwritable.empty())
    std::fprintf(stderr, "vnt play: %s\n", unwritable.c_str());
  platform.Clock.RealTime = options.RealTime;
  platform.Sound.MediaLength = MeasureMediaFile;
  platform.Input.SetScript(options.Input);
  platform.Dialogs.Answers.SetAnswers(options.Answers);
  bool misfit = false;
  platform.Dialogs.Sink = [&misfit](const std::string &line) {
    if (!misfit) PrintLine(line);
  };
  platform.Process.Sink = [&misfit](const std::string &line) {
    if (!misfit) PrintLine(line);
  };
  // An answer that does not fit ends the run: the game stops as after an error report,
  // and nothing it shows afterwards is printed.
  platform.Dialogs.OnMisfit = [&misfit] {
    misfit = true;
    Stop();
  };

  // A recording cut short (the player crashed or was killed) ends the replay where it ends.
  std::optional<HeadlessReplay> replay;
  bool recordingOver = false;
  if (options.Replay) {
    replay.emplace(platform, std::move(*options.Replay));
    replay->OnRecordingOver = [&recordingOver] {
      recordingOver = true;
      SetStepLimit(RunState().StepCount);
    };
  }

  CGameData &game = TheGame();
  // Each play starts from a fresh world, also when a process plays more than once.
  ResetGameWorld(game);
  // Loading is timed too: decoding a game's sounds can take long.
  std::optional<StepWatchdog> watchdog;
  if (options.MaxStepsTime) watchdog.emplace(*options.MaxStepsTime, game);
  std::string reason;
  bool read = LoadGameFile(options.Game, game, &reason);
  if (!read || !PrepareGame(game)) {
    std::fflush(stdout);
    if (!read) std::fprintf(stderr, "vnt play: %s: %s\n", options.Game.c_str(), reason.c_str());
    return 1;
  }
  std::optional<PlayFrames> frames;
  std::string framesError;
  if (!options.FramesDir.empty()) {
    frames.emplace(platform.Window, options.FramesDir, options.FrameEvery);
    if (!frames->Open(framesError)) {
      std::fprintf(stderr, "vnt play: %s\n", framesError.c_str());
      return 2;
    }
  }
  // Step 0, the events before step 1, is timed on its own.
  if (watchdog) watchdog->StepStarted(0);
  PlayHooks hooks(platform, game, options.Trace, frames ? &*frames : nullptr, framesError,
                  watchdog ? &*watchdog : nullptr);
  RandomSeedOffset() = options.Seed;
  if (options.Steps) SetStepLimit(*options.Steps);
  SetGameRunning(false);
  Run();
  // The last step's picture: no pass follows it to hand it over.
  if (frames && framesError.empty()) frames->StepOver(RunState().StepCount, framesError);
  std::fflush(stdout);
  if (!framesError.empty()) {
    std::fprintf(stderr, "vnt play: %s\n", framesError.c_str());
    return 1;
  }
  const std::string &answersFile = replay ? options.ReplayFile : options.DialogsFile;
  if (misfit) {
    const ScriptError &error = *platform.Dialogs.Answers.Misfit();
    std::fprintf(stderr, "vnt play: %s:%d: %s\n", answersFile.c_str(), error.Line,
                 error.Message.c_str());
    return 3;
  }
  if (replay && recordingOver) {
    std::fprintf(stderr, "vnt play: %s: the recording ends during step %lld\n",
                 options.ReplayFile.c_str(), static_cast<long long>(RunState().StepCount));
  } else if (replay && replay->EndStep() && *replay->EndStep() != RunState().StepCount &&
             !options.Steps) {
    // The same game with the same input ends at the same step; another game file, or
    // another version of it, goes its own way.
    std::fprintf(stderr,
                 "vnt play: %s: the recorded game ended after step %lld, the replay after step "
                 "%lld: is it the same game file?\n",
                 options.ReplayFile.c_str(), static_cast<long long>(*replay->EndStep()),
                 static_cast<long long>(RunState().StepCount));
    return 3;
  }
  return RunState().Stopped ? 4 : 0;
}
