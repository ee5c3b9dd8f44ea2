#pragma once

#include <memory>
#include <string>

#include "script/Code_Token.h"
#include "script/Code_Tree.h"

// Builds the tree of a token list, as statements or as one expression (tokens after it are
// ignored, as the walker ignores them). Null when the code has a syntax error anywhere
// the walker may parse, or nests deeper than the tree is built for: such code is walked,
// which reports what it must where it must.
std::unique_ptr<CodeTree> BuildStatementTree(const CTokenList &tokens, const std::string &text);
std::unique_ptr<CodeTree> BuildExpressionTree(const CTokenList &tokens, const std::string &text);
