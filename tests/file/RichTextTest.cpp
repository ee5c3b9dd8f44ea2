/*
 * Feeds RTF and plain text to the help page reader and checks the text and formats that come out.
 * RichTextPlainText is compared directly with expected bytes; formats are read from a
 * QTextDocument that ReadRichText has filled, one text fragment at a time. Qt joins neighbouring
 * text of equal format into one fragment, so the expected run counts depend on where the formats
 * change. Further tests use very deep nesting, very many runs and thousands of font names.
 */
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <set>
#include <string>
#include <vector>

#include "Help_Rtf.h"

namespace {

struct PlainCase {
  const char *Name;
  std::string Input;
  std::string Text;
};

TEST(RichText, PlainTextOfTheReadPage) {
  const PlainCase cases[] = {
      {"not rich text stays as it is", "Arrows move.\r\nSpace {jumps} \\b",
       "Arrows move.\nSpace {jumps} \\b"},
      {"plain bytes are Latin-1", "caf\xe9", "caf\xe9"},
      {"empty", "", ""},
      {"paragraphs, lines and tabs", "{\\rtf1 One\\par Two\\line Three\\tab Four}",
       "One\nTwo\nThree\tFour"},
      {"a control word ends at its space, which is not text", "{\\rtf1\\b Bold\\b0  plain}",
       "Bold plain"},
      {"escaped braces and backslash", "{\\rtf1 a\\{b\\}c\\\\d}", "a{b}c\\d"},
      {"hex bytes are Latin-1", "{\\rtf1 caf\\'e9 \\'E9}", "caf\xe9 \xe9"},
      {"\\u skips its stand-in character", "{\\rtf1 \\u8364?5 and \\u233\\'e9!}", "?5 and \xe9!"},
      {"\\uc sets how many characters stand in", "{\\rtf1\\uc2 x\\u233 ab!}", "x\xe9!"},
      {"negative \\u is a 16-bit code unit", "{\\rtf1 \\u-3859?}", "?"},
      {"tables and skipped destinations show nothing",
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
       "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Secret}}{\\*\\generator Writer;}"
       "{\\*\\unknown hidden{\\nested also}}{\\pict\\wmetafile8 0a0b}Shown}",
       "Shown"},
      {"nested groups keep their text", "{\\rtf1 a{b{\\i c}d}e}", "abcde"},
      {"text after the document's group is not part of it", "{\\rtf1 in} out", "in"},
      {"binary data may hold braces", "{\\rtf1 {\\*\\blob\\bin3 }}x}after}", "after"},
      {"unknown words are ignored", "{\\rtf1\\foo12\\bar-3 text\\zz}", "text"},
      {"missing closing braces", "{\\rtf1{\\b bold{\\i both", "boldboth"},
      {"broken hex escapes", "{\\rtf1 a\\'4z\\'", "az"},
      {"trailing backslash", "{\\rtf1 a\\", "a"},
      {"a stray closing brace ends the page", "{\\rtf1 a}}}b{", "a"},
  };
  for (const PlainCase &c : cases) EXPECT_EQ(RichTextPlainText(c.Input), c.Text) << c.Name;
}

TEST(RichText, DeepNestingNeitherCrashesNorKeepsTheDeepText) {
  std::string deep = "{\\rtf1 top";
  // The groups are closed again in full, so " end" belongs to the outermost group. It must appear,
  // which means that depth is still counted where text is no longer kept.
  for (int i = 0; i < 100000; ++i) deep += "{x";
  for (int i = 0; i < 100000; ++i) deep += "}";
  deep += " end}";
  std::string text = RichTextPlainText(deep);
  EXPECT_EQ(text.substr(0, 3), "top");
  EXPECT_EQ(text.substr(text.size() - 4), " end");
  // 100000 letters x went in; a length below 1000 shows that nearly all of them were dropped.
  EXPECT_LT(text.size(), 1000u);
}

struct TextRun {
  QString Text;
  QTextCharFormat Format;
  Qt::Alignment Align;
};

// Returns the document's fragments in reading order, each with the alignment of its paragraph. A
// paragraph without text adds no run.
std::vector<TextRun> Runs(const std::string &rtf) {
  QTextDocument document;
  ReadRichText(rtf, document);
  std::vector<TextRun> runs;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      runs.push_back(
          {it.fragment().text(), it.fragment().charFormat(), block.blockFormat().alignment()});
  return runs;
}

TEST(RichText, CharacterFormatsFollowTheGroups) {
  // \deff1 makes font 1 the default. The colour table begins with an empty entry 0, so \cf1 is red
  // and \cf2 blue. \fs counts half points: \fs40 is 20 points.
  std::vector<TextRun> runs = Runs(
      "{\\rtf1\\deff1{\\fonttbl{\\f0 Courier New;}{\\f1\\froman Times New Roman;}}"
      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "plain {\\b bold {\\i both}}\\fs40\\cf2 big\\plain\\ul  under\\ulnone\\f0\\cf1  red}");
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_EQ(runs[0].Text, "plain ");
  EXPECT_EQ(runs[0].Format.fontFamilies().toStringList(), QStringList{"Times New Roman"});
  EXPECT_EQ(runs[0].Format.fontPointSize(), 12);
  EXPECT_EQ(runs[0].Format.foreground().color(), QColor(Qt::black));
  EXPECT_EQ(runs[0].Format.fontWeight(), QFont::Normal);
  EXPECT_EQ(runs[1].Text, "bold ");
  EXPECT_EQ(runs[1].Format.fontWeight(), QFont::Bold);
  EXPECT_FALSE(runs[1].Format.fontItalic());
  EXPECT_EQ(runs[2].Text, "both");
  EXPECT_EQ(runs[2].Format.fontWeight(), QFont::Bold);
  EXPECT_TRUE(runs[2].Format.fontItalic());
  EXPECT_EQ(runs[3].Text, "big");
  // Bold was set inside the group and ends with its closing brace.
  EXPECT_EQ(runs[3].Format.fontWeight(), QFont::Normal);
  EXPECT_EQ(runs[3].Format.fontPointSize(), 20);
  EXPECT_EQ(runs[3].Format.foreground().color(), QColor(0, 0, 255));
  EXPECT_EQ(runs[4].Text, " under");
  EXPECT_TRUE(runs[4].Format.fontUnderline());
  EXPECT_EQ(runs[4].Format.fontPointSize(), 12);
  EXPECT_EQ(runs[4].Format.foreground().color(), QColor(Qt::black));
  EXPECT_EQ(runs[5].Text, " red");
  EXPECT_FALSE(runs[5].Format.fontUnderline());
  EXPECT_EQ(runs[5].Format.fontFamilies().toStringList(), QStringList{"Courier New"});
  EXPECT_EQ(runs[5].Format.foreground().color(), QColor(255, 0, 0));
}

TEST(RichText, APageOfManyRunsInALaidOutDocumentKeepsEveryRun) {
  // 240 KB of alternating runs in one paragraph, as the information window lays them out;
  // the reading time per run is measured by bench_rich_text.
  std::string page = "{\\rtf1";
  for (int i = 0; i < 30000; ++i) page += "\\b x\\b0 y";
  page += "}";
  QTextDocument document;
  // Asking for the layout creates it, so the text is read into a document that already has one.
  document.documentLayout();
  ReadRichText(page, document);
  QTextBlock block = document.firstBlock();
  int runs = 0, bold = 0;
  for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
    QTextFragment fragment = it.fragment();
    bool isBold = fragment.charFormat().fontWeight() == QFont::Bold;
    EXPECT_EQ(fragment.text(), isBold ? "x" : "y");
    ++runs;
    bold += isBold;
  }
  // Two runs a round: 30000 * 2 = 60000. Fewer would mean that neighbours had been merged or lost.
  EXPECT_EQ(runs, 60000);
  EXPECT_EQ(bold, 30000);
  EXPECT_EQ(document.blockCount(), 1);
}

// A page switching among thousands of font names once took time growing with their
// square: the document kept a font for each name. Names shown by the same installed font
// (names installed nowhere, or one name spelt in other cases and blanks) now come as the
// first of them, and every run keeps its text and shows the font its own name shows.
TEST(RichText, ManyFontNamesUseNoMoreFamiliesThanAreInstalled) {
  constexpr int names = 3000;
  // Fonts 0 and 1 differ only in case and blanks, so they count as one name.
  std::string page = "{\\rtf1{\\fonttbl{\\f0 Courier New;}{\\f1 courier  NEW;}";
  for (int i = 2; i < names; ++i)
    page += "{\\f" + std::to_string(i) + " No Such Font " + std::to_string(i) + ";}";
  page += "}";
  // Bold every other run, so that no two neighbours share a format and merge.
  for (int i = 0; i < names; ++i)
    page += "\\f" + std::to_string(i) + (i % 2 ? "\\b " : "\\b0 ") + std::to_string(i);
  page += "}";
  QTextDocument document;
  document.documentLayout();
  ReadRichText(page, document);
  std::set<QString> families;
  int runs = 0;
  for (QTextBlock::iterator it = document.firstBlock().begin(); !it.atEnd(); ++it, ++runs) {
    QTextFragment fragment = it.fragment();
    QStringList family = fragment.charFormat().fontFamilies().toStringList();
    ASSERT_EQ(family.size(), 1);
    families.insert(family[0]);
    // Run i was written as the number i, so the text also tells which font the run asked for.
    EXPECT_EQ(fragment.text(), QString::number(runs));
    // Keeps runs 0, 1, 97, 98, 194, 195 and so on, so both spellings of Courier New are among
    // them.
    if (runs % 97 > 1) continue;  // a sample: each look-up costs a font match
    QString named = runs < 2 ? "Courier New" : "No Such Font " + QString::number(runs);
    // QFontInfo gives the font really used, so this compares what is shown and not the names.
    EXPECT_EQ(QFontInfo(QFont(family[0])).family(), QFontInfo(QFont(named)).family()) << runs;
  }
  EXPECT_EQ(runs, names);
  // "No Such Font 2" is the first of the 2998 missing names and stands for all of them.
  EXPECT_EQ(families, (std::set<QString>{"Courier New", "No Such Font 2"}));
}

TEST(RichText, UnformattedTextIsBlackTwelvePointArial) {
  for (const std::string &input : {std::string("{\\rtf1 text}"), std::string("text")}) {
    std::vector<TextRun> runs = Runs(input);
    ASSERT_EQ(runs.size(), 1u) << input;
    QFont font = runs[0].Format.font();
    // family() is the name asked for, so this holds even where Arial is not installed.
    EXPECT_EQ(font.family(), "Arial") << input;
    EXPECT_EQ(font.pointSizeF(), 12) << input;
    EXPECT_EQ(runs[0].Format.foreground().color(), QColor(Qt::black)) << input;
  }
}

TEST(RichText, ParagraphAlignment) {
  std::vector<TextRun> runs =
      Runs("{\\rtf1\\qc Title\\par\\pard Left\\par\\qr Right\\par{\\qj Block\\par}After}");
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].Align, Qt::AlignHCenter);
  EXPECT_EQ(runs[1].Align, Qt::AlignLeft);
  EXPECT_EQ(runs[2].Align, Qt::AlignRight);
  EXPECT_EQ(runs[3].Align, Qt::AlignJustify);
  EXPECT_EQ(runs[4].Text, "After");
  EXPECT_EQ(runs[4].Align, Qt::AlignRight);
}

}  // namespace
