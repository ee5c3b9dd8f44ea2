/*
 * Builds a game file in memory: header, settings, six resource lists, last instance id,
 * information page and room order. The mode word written in the header also scales the count of
 * each list, so both must come from the same game.
 */
#include "Game_Write.h"

namespace {

template <class List>
void WriteList(CStream &stream, const List &list, int32_t modeWord) {
  stream.WriteInt(400);
  // The loader divides the stored count by a positive mode word.
  int32_t count = list.Count();
  // Five entries with mode word 3 are stored as 15, which the loader divides back to 5.
  stream.WriteInt(modeWord > 0 ? count * modeWord : count);
  for (int i = 0; i < count; ++i) {
    // An empty entry is only this false flag, which keeps later indexes unchanged.
    stream.WriteBool(list.Exists(i));
    if (!list.Exists(i)) continue;
    stream.WriteString(list.NameOf(i));
    list.Get(i)->Save(stream);
  }
}

}  // namespace

CStream WriteGameFile(const CGameData &game) {
  CStream stream;
  stream.WriteInt(1234321);
  stream.WriteInt(400);
  stream.WriteInt(game.ModeWord);
  stream.WriteInt(game.GameId);
  SaveSettings(stream, game.Settings);
  WriteList(stream, game.Sounds, game.ModeWord);
  WriteList(stream, game.Sprites, game.ModeWord);
  WriteList(stream, game.Backgrounds, game.ModeWord);
  WriteList(stream, game.Scripts, game.ModeWord);
  WriteList(stream, game.Objects, game.ModeWord);
  WriteList(stream, game.Rooms, game.ModeWord);
  stream.WriteInt(game.LastInstanceId);
  SaveGameInformation(stream, game.Information);
  game.RoomOrder.Save(stream);
  return stream;
}
