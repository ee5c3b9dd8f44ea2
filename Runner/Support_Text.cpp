/*
 * Converts byte strings to and from UTF-8 by plain bit arithmetic, one byte per character, and
 * hands them to Qt by explicit length, so zero bytes survive.
 */
#include "Support_Text.h"

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      text += char(c);
    } else {
      // Here c >> 6 is 2 or 3, so the lead byte is C2 or C3: E9 becomes C3 A9.
      text += char(0xC0 | (c >> 6));
      text += char(0x80 | (c & 0x3F));
    }
  }
  return text;
}

bool Utf8ToLatin1(std::string_view text, std::string &bytes) {
  bytes.clear();
  bytes.reserve(text.size());
  bool exact = true;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = text[i];
    if (c < 0x80) {
      bytes += char(c);
      ++i;
      continue;
    }
    // The lead byte alone sets the step, so the three bytes E2 82 AC give one '?'; a stray
    // continuation byte steps by 1.
    size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // Only the two-byte forms of U+0080..U+00FF fit in one byte.
    if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size() && (text[i + 1] & 0xC0) == 0x80) {
      // C3 A9 gives C0 | 29 = E9.
      bytes += char(((c & 0x03) << 6) | (text[i + 1] & 0x3F));
    } else {
      bytes += '?';
      exact = false;
    }
    i += length;
  }
  return exact;
}

QString BytesToQString(const std::string &bytes) {
  return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}
