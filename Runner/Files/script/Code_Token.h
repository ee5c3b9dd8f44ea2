#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/Code_Value.h"

// Token kinds.
enum TokenKind : int32_t {
  TokenEnd = -2,
  TokenBad = -1,  // also what the interpreter sees beyond the end token
  TokenValue = 1,
  TokenFunction = 2,
  TokenBegin = 11,
  TokenEndBlock = 12,
  TokenIf = 13,
  TokenThen = 14,
  TokenElse = 15,
  TokenWhile = 16,
  TokenDo = 17,
  TokenFor = 18,
  TokenUntil = 19,
  TokenRepeat = 20,
  TokenExit = 21,
  TokenBreak = 22,
  TokenContinue = 23,
  TokenWith = 24,
  TokenReturn = 25,
  TokenAssign = 101,
  TokenAddAssign = 102,
  TokenSubtractAssign = 103,
  TokenMultiplyAssign = 104,
  TokenDivideAssign = 105,
  TokenOpen = 106,
  TokenClose = 107,
  TokenSemicolon = 108,
  TokenComma = 109,
  TokenOpenBracket = 110,
  TokenCloseBracket = 111,
  TokenDot = 112,
  TokenAnd = 201,
  TokenOr = 202,
  TokenNot = 203,
  TokenLess = 204,
  TokenLessEqual = 205,
  TokenEqual = 206,
  TokenNotEqual = 207,
  TokenGreaterEqual = 208,
  TokenGreater = 209,
  TokenPlus = 210,
  TokenMinus = 211,
  TokenTimes = 212,
  TokenDivide = 213,
  TokenDiv = 214,
  TokenMod = 215,
};

// One token, kept small because the interpreter walks the list on every run. A value token
// holds a real inline, a string as an index into its list's strings, and a variable as its
// id (a reference with owner "not given" and index 0).
struct RToken {
  int32_t Kind = TokenEnd;
  int32_t Position = 0;  // a character position from 1
  int32_t ValueKind = ValueReal;
  // The function number of a function token; the variable id or string index of a value token.
  int32_t Number = -1;
  double Real = 0;

  int32_t Function() const { return Kind == TokenFunction ? Number : -1; }
  bool IsVariable() const { return Kind == TokenValue && ValueKind == ValueReference; }
};

// The tokens of one piece of code, in text order; the last counted one is always the end
// token. One more token of kind -1 (position 0) lies beyond it, so that the interpreter can
// read the current token without a bounds test.
class CTokenList {
 public:
  CTokenList() { Clear(); }

  // Scans the whole text; never fails. Names are resolved against the language's game.
  void Tokenize(const std::string &text);
  void Clear();

  int Count() const { return int(tokens_.size()) - 1; }
  const RToken &At(int index) const { return tokens_[size_t(index)]; }
  const RToken *Data() const { return tokens_.data(); }
  // The value a value token stands for.
  RValue Value(const RToken &token) const;
  const std::string &String(const RToken &token) const { return strings_[size_t(token.Number)]; }

 private:
  std::vector<RToken> tokens_;
  std::vector<std::string> strings_;
};
