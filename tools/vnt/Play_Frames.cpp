/*
 * Saves pictures of a headless run by comparing the window's presentation count with the one noted
 * earlier, so a step without a new presentation yields no file.
 */
#include "Play_Frames.h"

#include <QImage>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Support_Png.h"
#include "platform/headless/Headless_Window.h"

bool PlayFrames::Open(std::string &error) {
  std::error_code code;
  std::filesystem::create_directories(folder_, code);
  if (code || !std::filesystem::is_directory(folder_)) {
    error = "cannot make the folder " + folder_;
    return false;
  }
  return true;
}

bool PlayFrames::StepOver(int64_t step, std::string &error) {
  if (window_.Presentations == written_) return true;
  // Noted before the interval test, so a picture presented in a skipped step is not written later
  // under another step's number.
  written_ = window_.Presentations;
  if (step != 0 && step % every_ != 0) return true;
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(step));
  std::string path = (std::filesystem::path(folder_) / name).string();
  return WriteFramePngFile(window_.LastFrame, path, error);
}
