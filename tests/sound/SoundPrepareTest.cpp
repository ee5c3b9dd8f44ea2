// Preparing sounds: each sound's bytes move to a file of its own, players are made at once
// or on first use, and a file that cannot be written leaves the sound silent.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "Sound/Sound_Main.h"
#include "platform/headless/Headless_Clock.h"
#include "platform/headless/Headless_Sound.h"
#include "support/WaveBytes.h"

namespace {

namespace fs = std::filesystem;
using wavebytes::Bytes;

// A folder of the test's own, removed at its end.
class Folder {
 public:
  // mkdtemp replaces the X's of pattern in place, so pattern is the real name only afterwards;
  // path stays empty when it fails.
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "vantor-sound-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~Folder() {
    std::error_code error;
    if (!path.empty()) fs::remove_all(path, error);
  }
  std::string path;
};

// A file that cannot be opened reads as no bytes, so it fails the comparison instead of throwing.
Bytes FileBytes(const std::string &name) {
  std::ifstream file(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The reference is taken before the move, since made is null afterwards, and the fields are then
// set through it.
void Add(CSoundList &sounds, int32_t index, int32_t kind, const std::string &type, Bytes data,
         bool loadOnUse) {
  auto made = std::make_unique<CSound>();
  CSound &sound = *made;
  sounds.Set(index, "s" + std::to_string(index), std::move(made));
  sound.Kind = kind;
  sound.FileType = type;
  // Kind -1 stands for a sound without data, which must end up with no file and no player.
  sound.HasData = kind != -1;
  sound.Data = std::move(data);
  sound.LoadOnUse = loadOnUse;
}

struct Case {
  int32_t kind;
  std::string type;
  bool loadOnUse;
  std::string ending;  // of the file's name; "-" for no file
};

TEST(PrepareSoundFiles, EachSoundGetsItsOwnFileAndAPlayerUnlessLoadedOnUse) {
  // Two cases are alike, to show that equal sounds still get different files. The type "/../x"
  // must not lead out of the folder: its file lands there without an ending.
  const Case cases[] = {
      {0, ".wav", false, ".wav"}, {1, ".MID", true, ".MID"}, {0, ".wav", false, ".wav"},
      {-1, ".wav", false, "-"},   {0, "/../x", false, ""},   {0, "", true, ""},
  };
  Folder folder;
  ASSERT_FALSE(folder.path.empty());
  CSoundList sounds;
  // 50 samples of 128, which is silence in 8-bit PCM, last 50 ms at 1000 Hz.
  const Bytes wave = wavebytes::Riff({wavebytes::Chunk("fmt ", wavebytes::Format(1, 1, 1000, 8)),
                                      wavebytes::Chunk("data", Bytes(50, 128))});
  for (int32_t i = 0; i < int32_t(std::size(cases)); ++i)
    Add(sounds, i, cases[i].kind, cases[i].type, cases[i].kind == -1 ? Bytes() : wave,
        cases[i].loadOnUse);
  HeadlessSound device;
  PrepareSoundFiles(sounds, folder.path, &device);

  std::set<std::string> names;
  for (int32_t i = 0; i < int32_t(std::size(cases)); ++i) {
    SCOPED_TRACE(i);
    const Case &c = cases[i];
    const CSound &sound = *sounds.Get(i);
    EXPECT_TRUE(sound.Data.empty());
    // Cases 0, 2 and 4 have a player by now; 1 and 5 wait for their first use, and 3 has nothing
    // to play.
    EXPECT_EQ(device.Find(i) != nullptr, c.ending != "-" && !c.loadOnUse);
    if (c.ending == "-") {
      EXPECT_EQ(sound.FileName, "");
      continue;
    }
    const fs::path name = sound.FileName;
    EXPECT_EQ(name.parent_path(), fs::path(folder.path));
    EXPECT_EQ(name.extension().string(), c.ending);
    EXPECT_EQ(FileBytes(sound.FileName), wave);
    names.insert(sound.FileName);
  }
  // Six cases less the one without data leave five names; a name used twice would make the set
  // smaller.
  EXPECT_EQ(names.size(), 5u);
}

TEST(PrepareSoundFiles, ALoadOnUseSoundGetsItsPlayerWhenPlayedAndLosesItWhenIdle) {
  Folder folder;
  CSoundList sounds;
  Add(sounds, 0, 0, ".mid", {'M', 'T', 'h', 'd'}, true);
  HeadlessSound device;
  PrepareSoundFiles(sounds, folder.path, &device);
  const CSound &sound = *sounds.Get(0);
  EXPECT_EQ(device.Find(0), nullptr);
  device.Play(0, sound, true);
  ASSERT_NE(device.Find(0), nullptr);
  // Releasing while the sound plays must leave the player alone; the same call drops it once Stop
  // has run.
  device.ReleaseIdle(0, sound);
  EXPECT_TRUE(device.IsPlaying(0, sound));
  device.Stop(0, sound);
  device.ReleaseIdle(0, sound);
  EXPECT_EQ(device.Find(0), nullptr);
}

TEST(PrepareSoundFiles, ASoundThatCannotBeWrittenPlaysSilent) {
  Folder folder;
  // An empty folder name, then a folder that does not exist.
  for (const std::string &where : {std::string(), folder.path + "/missing"}) {
    SCOPED_TRACE(where);
    CSoundList sounds;
    Add(sounds, 0, 0, ".mid", {'M', 'T', 'h', 'd'}, false);
    HeadlessSound device;
    PrepareSoundFiles(sounds, where, &device);
    const CSound &sound = *sounds.Get(0);
    EXPECT_EQ(sound.FileName, "");
    EXPECT_TRUE(sound.Data.empty());
    device.Play(0, sound, true);
    EXPECT_FALSE(device.IsPlaying(0, sound));
  }
}

TEST(PrepareSoundFiles, AFileRemovedAfterPreparationPlaysSilent) {
  Folder folder;
  CSoundList sounds;
  // Loading on use keeps the preparation from making a player, so the first Play comes when the
  // file is already gone.
  Add(sounds, 0, 0, ".ogg", {'O', 'g', 'g', 'S'}, true);
  HeadlessSound device;
  PrepareSoundFiles(sounds, folder.path, &device);
  const CSound &sound = *sounds.Get(0);
  ASSERT_TRUE(fs::remove(sound.FileName));
  device.Play(0, sound, false);
  EXPECT_FALSE(device.IsPlaying(0, sound));
}

}  // namespace
