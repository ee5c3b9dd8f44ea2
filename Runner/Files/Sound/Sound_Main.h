#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Sound/Sound_Class.h"

class ISoundDevice;

// Writes `bytes` to a new file in `folder` whose name ends in `extension` and returns its
// full name; "" when the folder is empty or the file cannot be written whole. An extension
// that could leave the folder or confuse a decoder is dropped.
std::string WriteTemporaryFile(const std::string &folder, const std::string &extension,
                               const std::vector<uint8_t> &bytes);

// Moves every sound's data into a file of its own in `folder` and makes the players of the
// sounds not loaded on use. A sound whose file cannot be written loses its data and plays
// silent.
void PrepareSoundFiles(CSoundList &sounds, const std::string &folder, ISoundDevice *device);

// The sound file's bytes: its temporary file once prepared, else the data still in memory;
// empty when neither can be read.
std::vector<uint8_t> SoundBytes(const CSound &sound);
