#pragma once

#include <memory>
#include <string>

#include "script/Code_Token.h"
#include "script/Code_Tree.h"

// Builds the tree of a token list, as statements or as one expression (tokens after it are
// ignored, as the walker ignores them). A syntax error, or code nested deeper than
// MaxCodeDepth, becomes a fault node where the walker raises its error; the parts before
// it are kept, since the walker runs them first.
std::unique_ptr<CodeTree> BuildStatementTree(const CTokenList &tokens, const std::string &text);
std::unique_ptr<CodeTree> BuildExpressionTree(const CTokenList &tokens, const std::string &text);
