#pragma once

#include <memory>
#include <string>

#include "Resource_List.h"
#include "script/Code_Code.h"

class CInstance;

// A named piece of game code.
class CScript {
 public:
  std::string Source;
  std::unique_ptr<CCode> Code;  // none until compiled

  bool Load(CStream &stream);
  void Save(CStream &stream) const;
  void Compile() { Code = CCode::Compile(Source); }
};

using CScriptList = ResourceList<CScript>;

// Runs a script of the language's game like a function: the `count` values go into the
// first argument slots (the others keep the caller's values), and all ten slots are back
// as they were afterwards, whatever the script did to them. False, with `result`
// untouched, when the index names no script.
bool RunScript(int index, CInstance *self, CInstance *other, const RValue *arguments, int count,
               RValue &result);
