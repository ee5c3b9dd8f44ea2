#pragma once

// Read before every core source (precompiled; see CMakeLists.txt). The core reaches the
// machine only through the platform (platform/Platform.h), so that headless runs repeat
// exactly and the player is one platform among two: a name poisoned here is a compile
// error in the core.
//
// A poisoned name is refused wherever it appears afterwards, system and Qt headers
// included. So every header that mentions one is read here first (its include guard then
// skips it later); a core source that needs another such header gets it added below, not
// the name let through.

// Qt's lower-case keyword macros would otherwise turn identifiers such as `slots` into
// nothing in core sources that never asked for Qt.
#ifndef QT_NO_KEYWORDS
#define QT_NO_KEYWORDS
#endif

#include <unistd.h>

#include <QColor>
#include <QFont>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>

// The environment: settings arrive through the platform and the store.
#pragma GCC poison getenv secure_getenv setenv unsetenv putenv clearenv environ
#pragma GCC poison qgetenv qputenv qunsetenv qEnvironmentVariable qEnvironmentVariableIsSet
#pragma GCC poison qEnvironmentVariableIsEmpty qEnvironmentVariableIntValue QProcessEnvironment
#pragma GCC poison QStandardPaths homePath tempPath temp_directory_path

// Other random generators: the game's one generator is Support_Random, seeded per game.
#pragma GCC poison rand srand rand_r random srandom drand48 lrand48 mrand48 srand48
#pragma GCC poison random_device getrandom arc4random QRandomGenerator

// The wall clock and waiting: both are IClock's, which headless runs make virtual.
#pragma GCC poison time gettimeofday clock_gettime timespec_get ftime localtime localtime_r
#pragma GCC poison mktime system_clock steady_clock high_resolution_clock
#pragma GCC poison QElapsedTimer QDeadlineTimer currentDateTime currentDateTimeUtc
#pragma GCC poison currentMSecsSinceEpoch currentSecsSinceEpoch currentDate currentTime
#pragma GCC poison sleep usleep nanosleep sleep_for sleep_until
// `clock` also names pointers to the platform's clock, so only calls of the C function are
// refused.
#define clock() clock_is_the_platforms_IClock

// The current directory: IProcess::WorkingDirectory.
#pragma GCC poison getcwd get_current_dir_name getwd chdir fchdir current_path currentPath

// Starting programs.
#pragma GCC poison system popen fork vfork execl execlp execle execv execvp execvpe
#pragma GCC poison posix_spawn posix_spawnp QProcess QDesktopServices

// Windows and dialogs: Qt Widgets and Qt Multimedia belong to the player's platform.
#pragma GCC poison QApplication QWidget QMainWindow QDialog QMessageBox QFileDialog
#pragma GCC poison QInputDialog QColorDialog QMenu QMediaPlayer QVideoWidget

// The sound device (OpenAL) and joysticks (SDL).
#pragma GCC poison alcOpenDevice alcLoopbackOpenDeviceSOFT alcCreateContext
#pragma GCC poison alcMakeContextCurrent alGenSources alGenBuffers alBufferData alSourcePlay
// Media decoding (libsndfile, FluidSynth) is the sound device's too.
#pragma GCC poison sf_open sf_open_virtual sf_readf_float new_fluid_settings new_fluid_synth
#pragma GCC poison new_fluid_player fluid_synth_sfload
#pragma GCC poison SDL_Init SDL_InitSubSystem SDL_NumJoysticks SDL_JoystickOpen
#pragma GCC poison SDL_JoystickGetAxis SDL_JoystickGetButton SDL_PollEvent SDL_GetTicks
#pragma GCC poison SDL_Delay
