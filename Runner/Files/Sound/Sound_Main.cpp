/*
 * Moves sound data from memory into numbered temporary files and reads it back from whichever
 * place holds it. PrepareSoundFiles has WriteTemporaryFile store each sound and keeps the returned
 * name in FileName; from then on that name decides where SoundBytes looks.
 */
#include "Sound/Sound_Main.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/Platform_Sound.h"

namespace {

// Accepts a dot followed by 1 to 15 ASCII letters or digits: ".wav" passes, while "wav", "." and
// ".a/b" do not.
bool SafeExtension(const std::string &extension) {
  if (extension.size() < 2 || extension.size() > 16 || extension[0] != '.') return false;
  for (size_t i = 1; i < extension.size(); ++i) {
    char c = extension[i];
    bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

}  // namespace

std::string WriteTemporaryFile(const std::string &folder, const std::string &extension,
                               const std::vector<uint8_t> &bytes) {
  if (folder.empty()) return std::string();
  const std::string ending = SafeExtension(extension) ? extension : std::string();
  // Numbered rather than random names: the game's generator must not move, and exclusive
  // creation already keeps two files apart.
  static uint32_t next = 0;
  // Only a name already taken moves on to the next number; any other failure to open gives up at
  // once.
  for (int attempt = 0; attempt < 100000; ++attempt) {
    std::string name = folder + "/a" + std::to_string(next++ % 100000) + ending;
    FILE *file = std::fopen(name.c_str(), "wbx");
    if (!file) {
      if (errno == EEXIST) continue;
      return std::string();
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; buffered bytes may
    // also fail only here.
    written = std::fclose(file) == 0 && written;
    if (written) return name;
    std::remove(name.c_str());
    return std::string();
  }
  return std::string();
}

void PrepareSoundFiles(CSoundList &sounds, const std::string &folder, ISoundDevice *device) {
  for (int32_t i = 0; i < sounds.Count(); ++i) {
    CSound *sound = sounds.Get(i);
    if (!sound) continue;
    sound->FileName.clear();
    if (!sound->HasData) continue;
    sound->FileName = WriteTemporaryFile(folder, sound->FileType, sound->Data);
    // Swapping with an empty vector releases the memory, which clear() need not do.
    std::vector<uint8_t>().swap(sound->Data);
    if (!sound->LoadOnUse && device) device->Restore(i, *sound);
  }
}

std::vector<uint8_t> SoundBytes(const CSound &sound) {
  if (sound.FileName.empty()) return sound.Data;
  std::ifstream file(sound.FileName, std::ios::binary);
  if (!file) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>());
}
