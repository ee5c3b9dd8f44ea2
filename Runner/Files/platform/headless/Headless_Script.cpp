/*
 * Splits script text into lines, lines into words, and words into checked integers, for the
 * parsers of the headless scripts.
 */
#include "platform/headless/Headless_Script.h"

bool ForEachScriptLine(const std::string &text,
                       const std::function<bool(int line, const std::string &content)> &parse) {
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Skipped lines are counted too, so the number passed on matches the line in the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    if (!parse(number, line)) return false;
  }
  return true;
}

std::vector<std::string> SplitScriptWords(const std::string &line) {
  std::vector<std::string> words;
  size_t at = 0;
  while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
    size_t end = line.find_first_of(" \t", at);
    if (end == std::string::npos) end = line.size();
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

bool ParseScriptInteger(const std::string &word, int64_t low, int64_t high, int64_t &value) {
  // A lone "-" is not taken as a sign and then fails as a digit.
  size_t at = word.size() > 1 && word[0] == '-' ? 1 : 0;
  // At most 18 digits, leading zeros included, so the sum below stays under 10^18 and cannot
  // overflow an int64_t. `value` is written only on success.
  if (at == word.size() || word.size() - at > 18) return false;
  int64_t magnitude = 0;
  for (size_t i = at; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return false;
    magnitude = magnitude * 10 + (word[i] - '0');
  }
  int64_t result = at ? -magnitude : magnitude;
  if (result < low || result > high) return false;
  value = result;
  return true;
}
