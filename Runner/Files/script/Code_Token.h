#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/Code_Value.h"

// Token kinds.
enum TokenKind : int32_t {
  TOKEN_END = -2,
  TOKEN_BAD = -1,  // also what the interpreter sees beyond the end token
  TOKEN_VALUE = 1,
  TOKEN_FUNCTION = 2,
  TOKEN_BEGIN = 11,
  TOKEN_END_BLOCK = 12,
  TOKEN_IF = 13,
  TOKEN_THEN = 14,
  TOKEN_ELSE = 15,
  TOKEN_WHILE = 16,
  TOKEN_DO = 17,
  TOKEN_FOR = 18,
  TOKEN_UNTIL = 19,
  TOKEN_REPEAT = 20,
  TOKEN_EXIT = 21,
  TOKEN_BREAK = 22,
  TOKEN_CONTINUE = 23,
  TOKEN_WITH = 24,
  TOKEN_RETURN = 25,
  TOKEN_ASSIGN = 101,
  TOKEN_ADD_ASSIGN = 102,
  TOKEN_SUBTRACT_ASSIGN = 103,
  TOKEN_MULTIPLY_ASSIGN = 104,
  TOKEN_DIVIDE_ASSIGN = 105,
  TOKEN_OPEN = 106,
  TOKEN_CLOSE = 107,
  TOKEN_SEMICOLON = 108,
  TOKEN_COMMA = 109,
  TOKEN_OPEN_BRACKET = 110,
  TOKEN_CLOSE_BRACKET = 111,
  TOKEN_DOT = 112,
  TOKEN_AND = 201,
  TOKEN_OR = 202,
  TOKEN_NOT = 203,
  TOKEN_LESS = 204,
  TOKEN_LESS_EQUAL = 205,
  TOKEN_EQUAL = 206,
  TOKEN_NOT_EQUAL = 207,
  TOKEN_GREATER_EQUAL = 208,
  TOKEN_GREATER = 209,
  TOKEN_PLUS = 210,
  TOKEN_MINUS = 211,
  TOKEN_TIMES = 212,
  TOKEN_DIVIDE = 213,
  TOKEN_DIV = 214,
  TOKEN_MOD = 215,
};

// One token, kept small because the interpreter walks the list on every run. A value token
// holds a real inline, a string as an index into its list's strings, and a variable as its
// id (a reference with owner "not given" and index 0).
struct RToken {
  int32_t Kind = TOKEN_END;
  int32_t Position = 0;  // a character position from 1
  int32_t ValueKind = VALUE_REAL;
  // The function number of a function token; the variable id or string index of a value token.
  int32_t Number = -1;
  double Real = 0;

  int32_t Function() const { return Kind == TOKEN_FUNCTION ? Number : -1; }
  bool IsVariable() const { return Kind == TOKEN_VALUE && ValueKind == VALUE_REFERENCE; }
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
