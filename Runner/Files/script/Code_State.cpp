#include "script/Code_State.h"

namespace {
ScriptStateRecord processState;
}

namespace script_state {
ScriptStateRecord *current = &processState;
}

void UseScriptState(ScriptStateRecord *state) {
  script_state::current = state ? state : &processState;
}
