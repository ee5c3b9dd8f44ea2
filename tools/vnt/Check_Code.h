#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/Code_Token.h"

// The kinds of resource a game refers to by index.
enum class ResourceKind { Object, Sprite, Sound, Background, Script, Room };
const char *ResourceKindWord(ResourceKind kind);
// The resource an argument or variable kind of the registries names ("sprite", ...), if any.
std::optional<ResourceKind> ResourceKindNamed(std::string_view kind);

// A name in code, by its token and its user variable id.
struct NameUse {
  int32_t Token = 0;
  int32_t Id = 0;
};

// What a piece of code does with names, for the linter: read from the tree the compiler
// builds of it (braced blocks included, as the syntax check does), without running
// anything. The tree of code with a syntax error holds what a run can reach: what comes
// before the error, and what follows a braced block with an error inside (a run that skips
// the block goes on there). The syntax check reports the error itself.
struct CodeFacts {
  std::vector<NameUse> Reads;         // user variables read, in token order
  std::vector<int32_t> Assigned;      // user variables assigned (=, +=, ...)
  std::vector<NameUse> UnknownCalls;  // a name followed by ( that is no function or script
  // A user variable standing alone where a resource is expected: the owner before a dot
  // and the target of `with` (an object), the value given to or compared with a built-in
  // that holds a resource (sprite_index, object_index, room, ...), an action argument of
  // a resource kind. A misspelt resource name is such a variable.
  struct ResourceName {
    NameUse Name;
    ResourceKind Kind;
  };
  std::vector<ResourceName> ResourceNames;
};

// As statements, or as one expression (tokens after it are ignored, as when it runs), which
// may be expected to give a resource of a kind (an action argument).
CodeFacts ReadCodeFacts(const CTokenList &tokens, const std::string &text, bool expression,
                        std::optional<ResourceKind> expected = std::nullopt);
