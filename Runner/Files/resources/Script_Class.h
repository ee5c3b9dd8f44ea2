#pragma once

#include <string>

#include "Resource_List.h"

// A named piece of game code.
class CScript {
 public:
  std::string Source;

  bool Load(CStream &stream);
  void Save(CStream &stream) const;
};

using CScriptList = ResourceList<CScript>;
