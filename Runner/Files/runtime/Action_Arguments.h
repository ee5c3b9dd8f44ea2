#pragma once

#include <cstdint>
#include <string>

#include "Support_Math.h"
#include "resources/Object_Class.h"
#include "runtime/Instance_Class.h"
#include "script/Code_Code.h"

// How the action routines read their arguments. Argument i is its compiled expression,
// evaluated with self and other (errors are reported by the evaluation, which goes on
// with the value it gives).
class ActionArguments {
 public:
  ActionArguments(CInstance *self, CInstance *other, const CAction &action)
      : self_(self), other_(other), action_(action) {}

  RValue Value(int i) const {
    const CCode *code = action_.ArgumentCode(i);
    return code ? code->Evaluate(self_, other_) : RValue();
  }
  double Number(int i) const { return Value(i).Real; }
  int32_t Integer(int i) const { return RealToInt(Number(i)); }
  // A yes/no choice: yes above 0.5.
  bool YesNo(int i) const { return LogicalTrue(Number(i)); }
  // The text as stored, not evaluated.
  const std::string &RawText(int i) const { return action_.ArgumentText(i); }
  // A text that starts with a quote is a string expression; any other is literal.
  std::string MessageText(int i) const {
    const std::string &stored = RawText(i);
    if (!stored.empty() && (stored[0] == '\'' || stored[0] == '"')) return Value(i).Str;
    return stored;
  }

  bool Relative() const { return action_.Relative; }
  // The argument plus `base` when the relative flag is set.
  double RelativeTo(int i, double base) const {
    double value = Number(i);
    return Relative() ? value + base : value;
  }
  double X(int i) const { return RelativeTo(i, self_ ? self_->x : 0); }
  double Y(int i) const { return RelativeTo(i, self_ ? self_->y : 0); }

  // A question's answer after its NOT flag: the eighth argument's text exactly "1".
  bool Answer(bool answer) const { return RawText(7) == "1" ? !answer : answer; }

 private:
  CInstance *self_;
  CInstance *other_;
  const CAction &action_;
};

// The families of the action library, registered by RegisterActionLibrary.
void RegisterMotionActions();
void RegisterInstanceAndGameActions();
void RegisterQuestionActions();
void RegisterDrawingActions();
