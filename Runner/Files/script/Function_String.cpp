/*
 * Converts between numbers and texts and edits texts byte by byte, as routines that scripts call
 * by name. A routine reads its arguments by position from a fixed array and leaves its answer in
 * `result`. Real and String choose their path by the kind of the value, StringFormat passes a text
 * through untouched, and the others read the part they need through Text or Integer. Positions in
 * a text count from 1, so code that indexes a std::string subtracts 1 first.
 * RegisterStringFunctions hands the routines to the registry, where the order of the calls decides
 * their numbers.
 */
#include "script/Function_String.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "Support_Math.h"
#include "script/Code_Value.h"
#include "script/Function_Registry.h"

// Numbers and texts convert with the full stop as decimal separator, whatever the
// machine's locale: the same game gives the same texts everywhere.

namespace {

std::string FormatFixed(double value, int decimals) {
  // The largest double has 309 digits before the point; with a sign, the point and 100 decimals
  // that makes 411 characters. Raise the size together with the limit of decimals in StringFormat.
  char buffer[400 + 110];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::string FormatScientific(double value, int significantDigits) {
  // At 40 significant digits the longest text is 47 characters: sign, digit, point, 39 digits and
  // an exponent such as e+308.
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific, significantDigits - 1);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

// The number of digits before the decimal point of |x|.
size_t IntegerDigits(double x) {
  // A fraction alone still counts one digit, because 0.5 truncates to "0"; 1234.5 gives 4.
  return FormatFixed(std::trunc(std::fabs(x)), 0).size();
}

// The cast keeps bytes from 128 up from turning negative and passing as blanks where char is
// signed.
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Optional blanks, sign, digits with an optional point and fraction, an optional exponent,
// optional blanks; anything else (the empty text included) is not a number and gives 0.
double TextToReal(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  text = text.substr(begin, end - begin);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    // from_chars takes no plus sign, so the sign is cut off here and put back at the end. A second
    // sign is left for the digit scan, which then finds no digit: "+-5" gives 0.
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // The scan checks the whole form before from_chars runs, which alone would stop quietly at the
  // first odd character and also accept words such as "inf". Digits on either side of the point
  // are enough: "5." and ".5" pass, "." does not.
  size_t i = 0, digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponentStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    // An exponent mark without digits spoils the whole text: "1e" gives 0, not 1.
    if (i == exponentStart) return 0;
  }
  if (i != text.size()) return 0;
  double value = 0;
  auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) value = HUGE_VAL;
  return negative ? -value : value;
}

const std::string &Text(const RValue *arguments, int index) {
  return arguments[index].Str;
}
int32_t Integer(const RValue *arguments, int index) {
  return RealToInt(arguments[index].Real);
}

FUNCTION(Real) {
  result.SetReal(args[0].IsString() ? TextToReal(args[0].Str) : args[0].Real);
}

FUNCTION(String) {
  result.SetString(args[0].IsString() ? args[0].Str : CText(RealToText(args[0].Real)));
}

FUNCTION(StringFormat) {
  if (args[0].IsString()) {
    result.SetString(args[0].Str);
    return;
  }
  double x = args[0].Real;
  int32_t precision = Integer(args, 1), decimals = Integer(args, 2);
  // More whole digits than `precision` switch to scientific form, and `decimals` is then ignored:
  // 1234.5 with precision 3 gives "1.23e+03", with precision 4 and one decimal "1234.5". A
  // precision of 0 or less always ends here, since there is at least one digit, and is raised to
  // 1. The clamps keep both results within their buffers.
  if (int64_t(IntegerDigits(x)) > precision) {
    result.SetString(FormatScientific(x, std::clamp(precision, 1, 40)));
    return;
  }
  result.SetString(FormatFixed(x, std::clamp(decimals, 0, 100)));
}

FUNCTION(Chr) {
  // The remainder keeps the sign of the code, so a negative one needs 256 added: -1 becomes 255.
  int32_t code = Integer(args, 0) % 256;
  result.SetString(std::string(1, char(code < 0 ? code + 256 : code)));
}

FUNCTION(Ord) {
  const std::string &s = Text(args, 0);
  // Read as unsigned, so the result lies in 0..255; an empty text gives 0.
  result.SetReal(s.empty() ? 0 : static_cast<unsigned char>(s[0]));
}

FUNCTION(StringLength) {
  result.SetReal(double(Text(args, 0).size()));
}

FUNCTION(StringPos) {
  const std::string &t = Text(args, 0), &s = Text(args, 1);
  // find would report an empty text at the very start; the test makes it "not found", which is 0
  // because positions start at 1.
  size_t at = t.empty() || s.empty() ? std::string::npos : s.find(t);
  result.SetReal(at == std::string::npos ? 0 : double(at + 1));
}

FUNCTION(StringCopy) {
  const std::string &s = Text(args, 0);
  // A start below 1 becomes 1 without shortening the count: "hello" from 0 with count 2 gives
  // "he".
  int64_t length = int64_t(s.size()), start = std::max<int64_t>(Integer(args, 1), 1),
          count = Integer(args, 2);
  if (s.empty() || start > length || count < 0) {
    result.SetString(std::string());
    return;
  }
  result.SetString(s.substr(size_t(start - 1), size_t(std::min(count, length - start + 1))));
}

FUNCTION(StringDelete) {
  std::string s = Text(args, 0);
  int64_t length = int64_t(s.size()), start = Integer(args, 1), count = Integer(args, 2);
  // Unlike in StringCopy, a start below 1 changes nothing. A count past the end stops there:
  // "hello" from 4 with count 10 gives "hel".
  if (start >= 1 && start <= length && count > 0)
    s.erase(size_t(start - 1), size_t(std::min(count, length - start + 1)));
  result.SetString(std::move(s));
}

FUNCTION(StringInsert) {
  std::string s = Text(args, 1);
  // Position size + 1 appends. Anything outside is pulled in, so "X" into "abc" at 9 gives "abcX"
  // and insert never gets a position it would throw on.
  int64_t at = std::clamp<int64_t>(Integer(args, 2), 1, int64_t(s.size()) + 1);
  s.insert(size_t(at - 1), Text(args, 0));
  result.SetString(std::move(s));
}

// Map is a template argument so that each mapping yields a plain function that fits
// FunctionRoutine. Lower and Upper change only A-Z and a-z; other bytes stay as they are.
template <char (*Map)(char)>
FUNCTION(MapCharacters) {
  std::string s = Text(args, 0);
  for (char &c : s) c = Map(c);
  result.SetString(std::move(s));
}
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

FUNCTION(StringRepeat) {
  const std::string &s = Text(args, 0);
  int32_t times = Integer(args, 1);
  std::string repeated;
  if (times > 0 && !s.empty()) {  // an empty text repeated is empty however many times
    // Checked before the memory is reserved; a result over the limit leaves by exception, with
    // `result` not yet set.
    if (s.size() * size_t(times) > MaxTextLength) throw std::length_error("text too long");
    repeated.reserve(s.size() * size_t(times));
    for (int32_t i = 0; i < times; ++i) repeated += s;
  }
  result.SetString(std::move(repeated));
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsLetterOrDigit(char c) {
  return IsLetter(c) || IsDigit(c);
}

// Copies the bytes that pass Keep in their order: "a1b2" with IsDigit gives "12".
template <bool (*Keep)(char)>
FUNCTION(KeepCharacters) {
  std::string kept;
  for (char c : Text(args, 0))
    if (Keep(c)) kept += c;
  result.SetString(std::move(kept));
}

}  // namespace

std::string RealToText(double value) {
  // Minus zero equals 0 and is replaced by it, or it would be written "-0".
  if (value == RoundHalfEven(value)) return FormatFixed(value == 0 ? 0 : value, 0);
  // Only numbers with a fraction get here: 12345678901.5 has 11 whole digits and becomes
  // "1.23456789015000e+10", while 3.14159 becomes "3.14".
  if (IntegerDigits(value) > 10) return FormatScientific(value, 15);
  return FormatFixed(value, 2);
}

void RegisterStringFunctions() {
  // Inserting or moving a line shifts the numbers of all functions after it. The argument list
  // also sets the count that CallFunction insists on, so it must cover every index the routine
  // reads.
  RegisterFunction("real", Real, "x:value", "real");
  RegisterFunction("string", String, "x:value", "text");
  RegisterFunction("string_format", StringFormat, "x:value a:integer b:integer", "text");
  RegisterFunction("chr", Chr, "x:integer", "text");
  RegisterFunction("ord", Ord, "s:text", "integer");
  RegisterFunction("string_length", StringLength, "s:text", "integer");
  RegisterFunction("string_pos", StringPos, "t:text s:text", "integer");
  RegisterFunction("string_copy", StringCopy, "s:text a:integer b:integer", "text");
  RegisterFunction("string_delete", StringDelete, "s:text a:integer b:integer", "text");
  RegisterFunction("string_insert", StringInsert, "t:text s:text a:integer", "text");
  RegisterFunction("string_lower", MapCharacters<Lower>, "s:text", "text");
  RegisterFunction("string_upper", MapCharacters<Upper>, "s:text", "text");
  RegisterFunction("string_repeat", StringRepeat, "s:text n:integer", "text");
  RegisterFunction("string_letters", KeepCharacters<IsLetter>, "s:text", "text");
  RegisterFunction("string_digits", KeepCharacters<IsDigit>, "s:text", "text");
  RegisterFunction("string_lettersdigits", KeepCharacters<IsLetterOrDigit>, "s:text", "text");
}
