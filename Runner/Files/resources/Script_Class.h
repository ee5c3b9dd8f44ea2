#pragma once

#include <memory>
#include <string>

#include "Resource_List.h"

class CCode;

// A named piece of game code.
class CScript {
 public:
  std::string Source;
  std::shared_ptr<const CCode> Code;  // none until the language compiled it

  bool Load(CStream &stream);
  void Save(CStream &stream) const;
};

using CScriptList = ResourceList<CScript>;
