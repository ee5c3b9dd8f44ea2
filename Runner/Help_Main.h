#pragma once

#include <cstdint>
#include <string>

#include "Support_Stream.h"

// The game-information page: its background colour and its text (rich text or plain),
// kept as the bytes the file holds.
struct CGameInformation {
  int32_t Color = 0;
  std::string Text;
};

// False on a wrong version; the page is cleared first. Stream errors propagate.
bool LoadGameInformation(CStream &stream, CGameInformation &information);
void SaveGameInformation(CStream &stream, const CGameInformation &information);
