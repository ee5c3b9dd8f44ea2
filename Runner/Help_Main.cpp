/*
 * Stores the information page as version word 400, a colour and one block of text bytes.
 */
#include "Help_Main.h"

bool LoadGameInformation(CStream &stream, CGameInformation &information) {
  information = CGameInformation();
  if (stream.ReadInt() != 400) return false;
  information.Color = stream.ReadInt();
  auto block = stream.ReadBlock();
  // Copied by length, so zero bytes inside the text survive.
  information.Text.assign(block->Bytes().begin(), block->Bytes().end());
  return true;
}

void SaveGameInformation(CStream &stream, const CGameInformation &information) {
  stream.WriteInt(400);
  stream.WriteInt(information.Color);
  stream.WriteBlock(std::vector<uint8_t>(information.Text.begin(), information.Text.end()));
}
