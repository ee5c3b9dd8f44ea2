#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The line-based files that script a headless run (input events, dialog answers).

// What is wrong with a script, and on which line (counted from 1).
struct ScriptError {
  int Line = 0;
  std::string Message;
};

// Calls `parse` with each line that holds something, without its line break (LF or CR LF).
// Blank lines and lines whose first non-blank character is '#' are skipped. Stops at the
// first line for which `parse` returns false.
bool ForEachScriptLine(const std::string &text,
                       const std::function<bool(int line, const std::string &content)> &parse);

// The line's words, split at spaces and tabs.
std::vector<std::string> SplitScriptWords(const std::string &line);

// A whole decimal number with an optional minus sign, from `low` to `high`; nothing else.
bool ParseScriptInteger(const std::string &word, int64_t low, int64_t high, int64_t &value);

// Reads a whole script with `parseLine` (which fills one entry or says what is wrong),
// giving each entry its line number; the first bad line ends it with `error`.
template <class Entry>
bool ParseScriptLines(const std::string &text, std::vector<Entry> &entries, ScriptError &error,
                      bool (*parseLine)(const std::string &line, Entry &entry,
                                        std::string &message)) {
  entries.clear();
  return ForEachScriptLine(text, [&](int line, const std::string &content) {
    Entry entry;
    entry.Line = line;
    if (!parseLine(content, entry, error.Message)) {
      error.Line = line;
      return false;
    }
    entries.push_back(std::move(entry));
    return true;
  });
}
