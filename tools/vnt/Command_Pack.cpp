/*
 * Reads a project folder into a game in memory, turns that into the bytes of a game file and saves
 * them, ending with status 1 when reading or saving fails.
 */
#include <cstdio>

#include "Command_Line.h"
#include "Game_Write.h"
#include "Project_Format.h"

namespace {

const char *const PackUsage =
    "usage: vnt pack DIR -o GAME.vnt\n"
    "\n"
    "Builds the game file GAME.vnt from the project folder DIR (docs/project-format.md).\n"
    "The file is replaced whole or not at all.\n";

}  // namespace

int RunPack(const CommandArguments &arguments) {
  CommandLine line;
  if (int status = ReadCommandLine("pack", PackUsage, arguments, {"-o"}, "project folder", line);
      status >= 0)
    return status;

  CGameData game;
  try {
    ReadProject(line.Operands[0], game);
  } catch (const ProjectError &failure) {
    std::fprintf(stderr, "vnt pack: %s\n", failure.what());
    return 1;
  }
  std::string error;
  // ReadCommandLine has already insisted on -o, so the lookup finds a value and adds no empty
  // entry.
  if (!WriteGameFile(game).SaveToFile(line.Values["-o"], &error)) {
    std::fprintf(stderr, "vnt pack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
