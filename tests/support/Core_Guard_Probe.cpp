// Built twice by the test core_stays_behind_the_platform: as an ordinary source it
// compiles; as a core source each line marked "refused" must be an error, and no other.
#include <unistd.h>

#include <QtGlobal>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/Platform.h"

class QWidget;                      // refused
class QFileDialog;                  // refused
class QElapsedTimer;                // refused
int SDL_Init(int);                  // refused
void *alcOpenDevice(const char *);  // refused
void *sf_open_virtual(void *);      // refused
void *new_fluid_synth(void *);      // refused

int64_t Reach() {
  int64_t sum = 0;
  if (IClock *clock = CurrentPlatform().Clock) sum += clock->TickCount();
  sum += std::getenv("HOME") != nullptr;                               // refused
  sum += qEnvironmentVariableIsSet("PATH");                            // refused
  sum += std::rand();                                                  // refused
  srand(7);                                                            // refused
  sum += std::time(nullptr);                                           // refused
  sum += std::clock();                                                 // refused
  sum += std::chrono::system_clock::now().time_since_epoch().count();  // refused
  sum += std::chrono::steady_clock::now().time_since_epoch().count();  // refused
  sum += std::filesystem::current_path().string().size();              // refused
  sum += chdir("/");                                                   // refused
  return sum;
}
