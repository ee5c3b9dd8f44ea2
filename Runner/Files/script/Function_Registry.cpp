/*
 * Keeps the table of built-in functions and carries out calls by number. A function's number is
 * its position in the table; entries are only appended, so a number stays valid once given out.
 * Names are resolved to numbers through a map, and the call itself then needs only the number.
 * Numbers from FirstScriptFunction upwards bypass the table and go to the host as scripts.
 */
#include "script/Function_Registry.h"

#include <new>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "script/Code_Host.h"
#include "script/Code_State.h"

namespace {

struct FunctionEntry {
  std::string Name;
  FunctionRoutine Routine;
  int32_t ArgumentCount;
  std::vector<ArgumentInfo> Arguments;
  std::string Result;
};

struct Registry {
  std::vector<FunctionEntry> Entries;
  std::unordered_map<std::string, int32_t> First;
};

// Built on first use, so registration works however early it is called.
Registry &Functions() {
  static Registry registry;
  return registry;
}

}  // namespace

// Splits a list such as "x:real n:real" into name and type pairs; the number of pairs becomes the
// function's argument count.
std::vector<ArgumentInfo> ParseArgumentList(std::string_view text) {
  std::vector<ArgumentInfo> arguments;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    // Repeated spaces yield empty words, which must not count as arguments.
    if (!word.empty()) {
      size_t colon = word.find(':');
      // Without a colon the whole word is the name and the type stays empty.
      arguments.push_back(
          {std::string(word.substr(0, colon)),
           colon == std::string_view::npos ? std::string() : std::string(word.substr(colon + 1))});
    }
    at = end + 1;
  }
  return arguments;
}

void RegisterFunction(const std::string &name, FunctionRoutine routine, std::string_view arguments,
                      std::string_view result) {
  Registry &registry = Functions();
  // A repeated name keeps its first number for lookups, yet the later entry still takes a number
  // of its own, so those after it do not shift.
  registry.First.try_emplace(name, int32_t(registry.Entries.size()));
  std::vector<ArgumentInfo> list = ParseArgumentList(arguments);
  // Taken before the list is moved into the entry.
  int32_t count = int32_t(list.size());
  registry.Entries.push_back({name, routine, count, std::move(list), std::string(result)});
}

int32_t LookUpFunction(std::string_view name) {
  const auto &first = Functions().First;
  auto it = first.find(std::string(name));
  return it == first.end() ? -1 : it->second;
}

int32_t FunctionArgumentCount(int32_t number) {
  const auto &entries = Functions().Entries;
  return number >= 0 && number < int32_t(entries.size()) ? entries[size_t(number)].ArgumentCount
                                                         : -1;
}

int FunctionCount() {
  return int(Functions().Entries.size());
}

// An unknown number yields a static empty string, so the returned reference stays valid. One into
// the table holds only until the next registration, which may move the entries.
const std::string &FunctionName(int32_t number) {
  static const std::string empty;
  const auto &entries = Functions().Entries;
  return number >= 0 && number < int32_t(entries.size()) ? entries[size_t(number)].Name : empty;
}

const std::vector<ArgumentInfo> &FunctionArguments(int32_t number) {
  static const std::vector<ArgumentInfo> none;
  const auto &entries = Functions().Entries;
  return number >= 0 && number < int32_t(entries.size()) ? entries[size_t(number)].Arguments : none;
}

const std::string &FunctionResult(int32_t number) {
  static const std::string empty;
  const auto &entries = Functions().Entries;
  return number >= 0 && number < int32_t(entries.size()) ? entries[size_t(number)].Result : empty;
}

bool CallFunction(int32_t number, CScriptInstance *self, CScriptInstance *other,
                  const RValue *arguments, int count, RValue &result) {
  // Scripts are numbered from 0 for the host, so the offset is taken off. Without a host the call
  // fails.
  if (number >= FirstScriptFunction) {
    IScriptHost *host = ScriptState().Host;
    return host &&
           host->RunScript(number - FirstScriptFunction, self, other, arguments, count, result);
  }
  const auto &entries = Functions().Entries;
  if (number < 0 || number >= int32_t(entries.size())) return false;
  const FunctionEntry &entry = entries[size_t(number)];
  // The match is exact; routines index their arguments relying on it.
  if (count != entry.ArgumentCount) return false;
  // A routine that sets no result thus returns the real 0.
  result = RValue();
  // A text too long for memory (a huge string_repeat) fails the call instead of letting
  // an exception escape through the interpreter.
  try {
    entry.Routine(self, other, count, arguments, result);
  } catch (const std::bad_alloc &) {
    return false;
  } catch (const std::length_error &) {
    return false;
  }
  return true;
}
