#include "resources/Script_Class.h"

#include "Game_Data.h"
#include "Game_Prepare.h"
#include "script/Code_Variable.h"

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

bool CompileScripts(CGameData &game) {
  for (int i = 0; i < game.Scripts.Count(); ++i)
    if (CScript *script = game.Scripts.Get(i)) script->Compile();
  return true;
}

bool RunScript(int index, CInstance *self, CInstance *other, const RValue *arguments, int count,
               RValue &result) {
  const CScript *script = LanguageGame().Scripts.Get(index);
  if (!script) return false;
  ArgumentArray &slots = ArgumentSlots();
  ArgumentArray saved = slots;
  for (int i = 0; i < count && i < ArgumentCount; ++i) slots[size_t(i)] = arguments[i];
  result = script->Code ? script->Code->Run(self, other) : RValue();
  slots = std::move(saved);
  return true;
}
