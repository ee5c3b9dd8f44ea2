/*
 * Stores a script as the number 400 and its source; Code is not written.
 */
#include "resources/Script_Class.h"

#include "Support_Stream.h"

bool CScript::Load(CStream &stream) {
  Source.clear();
  if (stream.ReadInt() != 400) return false;
  Source = stream.ReadString();
  return true;
}

void CScript::Save(CStream &stream) const {
  stream.WriteInt(400);
  stream.WriteString(Source);
}
