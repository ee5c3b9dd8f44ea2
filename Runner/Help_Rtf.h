#pragma once

#include <string>

class QTextDocument;

// Rich text (RTF) as the game-information page and the text splash screen hold it. The
// reader knows the common character and paragraph formatting and skips everything else;
// it never fails: whatever the bytes, the page shows what could be read from them.

// True when the bytes are rich text (they start with "{\rtf"); anything else is plain text.
bool IsRichText(const std::string &bytes);

// Replaces the document's content with the text: rich text formatted, other text as plain
// lines (bytes as Latin-1). Text without formatting of its own is black 12-point "Arial".
void ReadRichText(const std::string &bytes, QTextDocument &document);

// The page's plain text as Latin-1 bytes: paragraph breaks and line breaks are line feeds,
// characters beyond Latin-1 become '?'.
std::string RichTextPlainText(const std::string &bytes);
