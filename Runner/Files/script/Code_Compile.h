#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "script/Code_Token.h"
#include "script/Code_Tree.h"

// Builds the tree of a token list, as statements or as one expression (tokens after it are
// ignored, as the walker ignores them). A syntax error, or code nested deeper than
// MaxCodeDepth, becomes a fault node where the walker raises its error; the parts before
// it are kept, since the walker runs them first.
std::unique_ptr<CodeTree> BuildStatementTree(const CTokenList &tokens, const std::string &text);
std::unique_ptr<CodeTree> BuildExpressionTree(const CTokenList &tokens, const std::string &text);

// An error a syntax check finds: its message and the token it is raised at.
struct CodeFault {
  std::string Message;
  int32_t At = 0;
};
// The first syntax error met by parsing the whole code (braced blocks included, nothing
// run), or the first call of a built-in function with another count of arguments than it
// takes, whichever comes first; as statements, or as one expression.
std::optional<CodeFault> FirstSyntaxError(const CTokenList &tokens, const std::string &text,
                                          bool expression);
