// The rule of the compound assignments, and how deep runs may nest on the machine's stack.
#include "script/Code_Execute.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>

#include "Support_Math.h"

// `current` keeps its value on an error.
bool ApplyCompound(Acode &state, int32_t op, RValue &current, const RValue &value) {
  bool reals = current.IsReal() && value.IsReal();
  if (op == TokenAddAssign && current.IsString() && value.IsString()) {
    if (!AppendText(state, current.Str, value.Str)) return false;
  } else if (!reals) {
    RaiseError(state, "Wrong type of arguments.");
    return false;
  } else if (op == TokenAddAssign) {
    current.Real += value.Real;
  } else if (op == TokenSubtractAssign) {
    current.Real -= value.Real;
  } else if (op == TokenMultiplyAssign) {
    current.Real *= value.Real;
  } else {
    if (value.Real == 0) {
      RaiseError(state, "Division by 0.");
      return false;
    }
    current.Real /= value.Real;
  }
  return true;
}

// ---- Nesting ----------------------------------------------------------------------------

namespace {

size_t callBudget = 0, parseBudget = 0;

// Most of the stack the system gives the thread, leaving room for whatever runs around
// the interpreter (the toolkit, dialogs, the frames outside the run).
void ChooseBudgets() {
  size_t limit = 8u << 20;
  rlimit stack{};
  if (getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY)
    limit = std::min(size_t(stack.rlim_cur), limit);
  callBudget = limit / 2;
  parseBudget = callBudget + limit / 8;
}

}  // namespace

void NestingScope::BeginOutermost() {
  if (!callBudget) ChooseBudgets();
  uintptr_t base = StackHere();
  nesting_.Calls = StackWindow::Around(base, callBudget);
  nesting_.Code = StackWindow::Around(base, parseBudget);
}

void NestingScope::EndOutermost() {
  nesting_.Calls = nesting_.Code = StackWindow();
}
