/*
 * Turns the text of a piece of code into the flat token list the interpreter walks. One loop tries
 * blanks, line comments, words, numbers, strings and operators in that order, and each round
 * consumes at least one character or ends the list. Words are resolved at once against the tables
 * and the current host, so a host set or a function registered later does not change tokens
 * already made. String texts go to a side list that their tokens index.
 */
#include "script/Code_Token.h"

#include <cstring>
#include <string_view>

#include "script/Code_Constant.h"
#include "script/Code_Host.h"
#include "script/Code_State.h"
#include "script/Code_Variable.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

namespace {

bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool IsWordCharacter(unsigned char c) {
  return IsLetter(c) || IsDigit(c) || c == '_';
}

struct Keyword {
  const char *Word;
  int32_t Kind;
};
const Keyword keywords[] = {
    {"begin", TokenBegin},   {"end", TokenEndBlock},  {"if", TokenIf},
    {"then", TokenThen},     {"else", TokenElse},     {"while", TokenWhile},
    {"do", TokenDo},         {"for", TokenFor},       {"with", TokenWith},
    {"until", TokenUntil},   {"repeat", TokenRepeat}, {"exit", TokenExit},
    {"return", TokenReturn}, {"break", TokenBreak},   {"continue", TokenContinue},
    {"and", TokenAnd},       {"or", TokenOr},         {"not", TokenNot},
    {"div", TokenDiv},       {"mod", TokenMod},
};

// The order gives the value, -1 minus the position: self is -1, other -2, all -3, noone -4 and
// global -5.
const char *const ownerWords[] = {"self", "other", "all", "noone", "global"};

struct Operator {
  const char *Text;
  int32_t Kind;
};
const Operator twoCharacterOperators[] = {
    {":=", TokenAssign},
    {"+=", TokenAddAssign},
    {"-=", TokenSubtractAssign},
    {"*=", TokenMultiplyAssign},
    {"/=", TokenDivideAssign},
    {"&&", TokenAnd},
    {"||", TokenOr},
    {"<=", TokenLessEqual},
    {"==", TokenEqual},
    {"!=", TokenNotEqual},
    {"<>", TokenNotEqual},
    {">=", TokenGreaterEqual},
};

// A single equals sign comes out as the assignment kind, in conditions too, so code that handles
// comparisons must accept TokenAssign beside TokenEqual. Braces share their kinds with begin and
// end.
int32_t OneCharacterOperator(char c) {
  switch (c) {
    case '!':
      return TokenNot;
    case '(':
      return TokenOpen;
    case ')':
      return TokenClose;
    case '*':
      return TokenTimes;
    case '+':
      return TokenPlus;
    case ',':
      return TokenComma;
    case '-':
      return TokenMinus;
    case '.':
      return TokenDot;
    case '/':
      return TokenDivide;
    case ';':
      return TokenSemicolon;
    case '<':
      return TokenLess;
    case '=':
      return TokenAssign;
    case '>':
      return TokenGreater;
    case '[':
      return TokenOpenBracket;
    case ']':
      return TokenCloseBracket;
    case '{':
      return TokenBegin;
    case '}':
      return TokenEndBlock;
    default:
      return TokenBad;
  }
}

RToken RealToken(double value, int32_t position) {
  RToken token;
  token.Kind = TokenValue;
  token.Position = position;
  token.Real = value;
  return token;
}

// A word resolves to the first of: keyword, owner word, constant, built-in function,
// script, object, sprite, sound, background, room, built-in variable, user variable.
RToken ResolveWord(std::string_view word, int32_t position) {
  RToken token;
  token.Position = position;
  for (const Keyword &keyword : keywords) {
    if (word == keyword.Word) {
      token.Kind = keyword.Kind;
      return token;
    }
  }
  for (int i = 0; i < 5; ++i)
    if (word == ownerWords[i]) return RealToken(-1 - i, position);
  RValue constant;
  if (FindConstant(word, constant)) return RealToken(constant.Real, position);
  int32_t function = LookUpFunction(word);
  const IScriptHost *host = ScriptState().Host;
  if (function < 0 && host) {
    int32_t script = host->FindScript(word);
    // Scripts are numbered after an offset: script 3 becomes FirstScriptFunction + 3. A built-in
    // function of the same name hides the script.
    if (script >= 0) function = FirstScriptFunction + script;
  }
  if (function >= 0) {
    token.Kind = TokenFunction;
    token.Number = function;
    return token;
  }
  if (int32_t index = host ? host->FindResource(word) : -1; index >= 0)
    return RealToken(index, position);
  int32_t id = LookUpBuiltInVariable(word);
  // Scanning alone adds the name to the language's table; a name seen before gets the same id
  // again.
  if (id < 0) id = InternVariableName(word);
  token.Kind = TokenValue;
  token.ValueKind = ValueReference;
  token.Number = id;
  return token;
}

}  // namespace

// Leaves just the extra token, so Count() is 0 and At(0) can still be read.
void CTokenList::Clear() {
  tokens_.clear();
  strings_.clear();
  RToken beyond;
  beyond.Kind = TokenBad;
  tokens_.push_back(beyond);
}

void CTokenList::Tokenize(const std::string &text) {
  tokens_.clear();
  strings_.clear();
  const size_t n = text.size();
  size_t p = 0;  // index of the next character; its position is p + 1
  auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  for (;;) {
    while (p < n && at(p) <= 32) ++p;
    if (p >= n) {
      RToken end;
      end.Kind = TokenEnd;
      end.Position = int32_t(p + 1);
      tokens_.push_back(end);
      break;
    }
    // Tested before the operators, which would make two divisions of it. Of a CR LF pair only the
    // CR is taken here; the LF then goes as a blank.
    if (p + 1 < n && text[p] == '/' && text[p + 1] == '/') {
      while (p < n && text[p] != '\r' && text[p] != '\n') ++p;
      if (p < n) ++p;
      continue;
    }
    unsigned char c = at(p);
    if (IsLetter(c) || c == '_') {
      size_t start = p;
      while (p < n && IsWordCharacter(at(p))) ++p;
      tokens_.push_back(
          ResolveWord(std::string_view(text).substr(start, p - start), int32_t(start + 1)));
      continue;
    }
    if (IsDigit(c)) {
      // Built digit by digit in doubles; the token stands at the character after it.
      double value = 0, scale = 1;
      bool point = false;
      for (; p < n; ++p) {
        if (IsDigit(at(p))) {
          double digit = at(p) - '0';
          if (!point) {
            value = value * 10 + digit;
          } else {
            scale = scale / 10;
            value = value + digit * scale;
          }
        } else if (text[p] == '.' && !point) {
          // A second point ends the number: 1.2.3 gives 1.2, a dot and 3. In 12.5 the last digit
          // is added as 5 * 0.1.
          point = true;
        } else {
          break;
        }
      }
      tokens_.push_back(RealToken(value, int32_t(p + 1)));
      continue;
    }
    if (c == '"' || c == '\'') {
      size_t close = text.find(char(c), p + 1);
      // Without a closing quote the string runs to the end of the text. There are no escapes: the
      // other kind of quote is plain text, and the same kind ends the string.
      size_t stop = close == std::string::npos ? n : close;
      RToken token;
      token.Kind = TokenValue;
      token.ValueKind = ValueString;
      token.Number = int32_t(strings_.size());
      strings_.push_back(text.substr(p + 1, stop - p - 1));
      p = close == std::string::npos ? n : close + 1;
      token.Position = int32_t(p + 1);
      tokens_.push_back(token);
      continue;
    }
    RToken token;
    token.Position = int32_t(p + 1);
    token.Kind = TokenBad;
    // Pairs go first, or <= would come out as < and =. The last character has no partner to pair
    // with.
    if (p + 1 < n) {
      for (const Operator &op : twoCharacterOperators) {
        if (text[p] == op.Text[0] && text[p + 1] == op.Text[1]) {
          token.Kind = op.Kind;
          break;
        }
      }
    }
    if (token.Kind != TokenBad) {
      p += 2;
    } else {
      // A character that begins nothing known, a byte above 127 included, gives TokenBad and is
      // still stepped over, so the loop moves on.
      token.Kind = OneCharacterOperator(text[p]);
      p += 1;
    }
    tokens_.push_back(token);
  }
  RToken beyond;
  beyond.Kind = TokenBad;
  tokens_.push_back(beyond);
}

// A variable comes back as an unread reference; tokens other than value tokens give a default
// RValue.
RValue CTokenList::Value(const RToken &token) const {
  if (token.Kind != TokenValue) return RValue();
  switch (token.ValueKind) {
    case ValueString:
      return RValue(String(token));
    case ValueReference:
      return RValue::Reference(OwnerNotGiven, token.Number, 0);
    default:
      return RValue(token.Real);
  }
}
