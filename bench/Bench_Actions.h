#pragma once

#include <memory>
#include <string>

#include "resources/Object_Class.h"

// An "execute code" action (number 34) with its code, for events of games built in a bench.
inline std::unique_ptr<CAction> CodeAction(const std::string &code) {
  auto action = std::make_unique<CAction>();
  action->ActionId = 34;
  action->Arguments = {code};
  return action;
}
