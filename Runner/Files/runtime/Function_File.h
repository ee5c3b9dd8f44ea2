#pragma once

#include <string>

// Registers the file, registry and program functions, the fourth block of the function
// registry.
void RegisterFileFunctions();

// Whether secure mode is on: the store's preference, read the first time it is asked for
// after a reset and kept for the run.
bool SecureMode();

// Whether secure mode keeps a game from writing, deleting, renaming or copying the file of
// that name: one that names a path, a hidden one, or a symbolic link. Reads are free.
bool SecureModeRefuses(const std::string &name);

// Reports "In secure mode you cannot write file NAME" when secure mode refuses the name:
// for every file a game names to be written (text files, saves, screen saves).
bool RefuseWriteInSecureMode(const std::string &name);

// Closes the game's open text file, putting a written one in place, and forgets secure
// mode; for the end of a game and a fresh world.
void ResetFileState();

// The game's own key in the store, as the registry path under the current user: its
// values and its high-score table live there.
std::string GameStoreKey();
