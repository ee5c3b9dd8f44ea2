#pragma once

#include <QString>
#include <string>
#include <string_view>

// Game texts are byte strings with no character set. Where they must cross into UTF-8
// (JSON, the store), each byte stands for the Latin-1 character of the same number.
std::string Latin1ToUtf8(std::string_view bytes);

// The reverse. Characters beyond Latin-1 and broken sequences become '?' and make the
// result false; valid Latin-1 text comes back byte for byte.
bool Utf8ToLatin1(std::string_view text, std::string &bytes);

// A game text for Qt: each byte shows as one Latin-1 character.
QString BytesToQString(const std::string &bytes);
