#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Peak resident memory of a process doing one thing alone: this program runs itself again
// with `arguments`, and the run prints its own peak (PrintPeakResidentKb) as its last line.
// The run starts through a shell, whose fork and exec leave none of this process's memory in
// the run's peak (a spawn sharing our memory until exec would carry our peak over).
inline long PeakResidentKbOfRun(const std::vector<std::string> &arguments) {
  char self[4096];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return -1;
  self[length] = '\0';
  auto quoted = [](const std::string &word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  };
  std::string command = quoted(self);
  for (const std::string &argument : arguments) command += " " + quoted(argument);
  FILE *run = popen(command.c_str(), "r");
  if (!run) return -1;
  long peak = -1;
  char line[256];
  while (std::fgets(line, sizeof line, run)) peak = std::strtol(line, nullptr, 10);
  return pclose(run) == 0 ? peak : -1;
}

// The end of such a run: its peak as the last line, or why its check failed.
inline int FinishMeasuredRun(const char *program, const std::string &why) {
  if (!why.empty()) {
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld\n", usage.ru_maxrss);
  return 0;
}
