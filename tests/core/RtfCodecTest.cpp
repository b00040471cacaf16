/*
 * Checks the RTF writer and reader against each other and against RTF written by hand. Text goes
 * into a TRtfDocument as paragraphs made of styled runs, RtfWrite turns it into bytes, and RtfRead
 * builds a document from them again. The later tests feed plain text, broken RTF and random input,
 * where the reader must still return a document whose lines survive another write and read.
 */
#include "RtfCodec.h"

#include <gtest/gtest.h>

#include <random>

TEST(RtfCodec, WriteAndReadBackStyledParagraphs) {
  TRtfDocument doc;
  TRtfTextStyle normal = MainTextStyles()[0];
  TRtfTextStyle bold = normal;
  bold.Bold = true;
  TRtfTextStyle fancy;
  fancy.FontName = "Courier New";
  fancy.SizePt = 14.5;
  fancy.Italic = true;
  fancy.Underline = true;
  fancy.Color = 0xC01020;
  // Braces and the backslash are RTF syntax, so they come back intact only if the writer escapes
  // them.
  doc.AddParagraph("Ladung {1} \\ Gerät", normal);
  // AddText continues the last paragraph, which is why three paragraphs are expected and the first
  // has two runs.
  doc.AddText(" fett", bold);
  doc.AddParagraph("€ – ½ Ω 😀\tTab", fancy);
  doc.AddParagraph("", normal);

  const Bytes rtf = RtfWrite(doc);
  EXPECT_TRUE(RtfLooksLikeRtf(rtf));
  // The loop variable is unsigned because a signed char would make bytes from 0x80 up negative,
  // and they would pass the comparison.
  for (unsigned char c : rtf) EXPECT_LT(c, 0x80);  // 7-bit output

  const TRtfDocument back = RtfRead(rtf);
  ASSERT_EQ(back.Paragraphs.size(), 3u);
  EXPECT_EQ(back.Lines(), (TStringList{"Ladung {1} \\ Gerät fett", "€ – ½ Ω 😀\tTab", ""}));
  ASSERT_EQ(back.Paragraphs[0].Runs.size(), 2u);
  EXPECT_EQ(back.Paragraphs[0].Runs[0].Style, normal);
  EXPECT_EQ(back.Paragraphs[0].Runs[1].Style, bold);
  ASSERT_EQ(back.Paragraphs[1].Runs.size(), 1u);
  EXPECT_EQ(back.Paragraphs[1].Runs[0].Style, fancy);
  EXPECT_EQ(RtfWrite(back), rtf);
}

TEST(RtfCodec, AddTextBreaksParagraphsAtLineEnds) {
  TRtfDocument doc;
  // CR LF, a lone CR and a lone LF each count as one break, so no empty line appears between "a"
  // and "b".
  doc.AddText("a\r\nb\rc\nd", MainTextStyles()[0]);
  EXPECT_EQ(doc.Lines(), (TStringList{"a", "b", "c", "d"}));
  doc.AddText("\r", MainTextStyles()[0]);
  doc.AddText("e", MainTextStyles()[0]);
  EXPECT_EQ(doc.PlainText(), "a\r\nb\r\nc\r\nd\r\ne");
  // The first "\r" opens a paragraph that "y" fills; the last one opens another that stays empty.
  EXPECT_EQ(RtfRead(RtfAppendTexts(RtfFromLines({"x"}), {"\r", "y", "\r"}, MainTextStyles()[0])).Lines(),
            (TStringList{"x", "y", ""}));
}

TEST(RtfCodec, ReadsForeignDocuments) {
  const Bytes rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fmodern Courier New;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "{\\*\\generator Riched20 10.0;}{\\info{\\title Versteckt}}\\viewkind4\\uc1"
      "\\pard\\f0\\fs20 Normal \\b fett\\b0  \\i kursiv\\i0  \\ul unter\\ulnone\\par\r\n"
      "\\cf1\\fs28 rot \\cf2\\f1 blau\\cf0\\par\r\n"
      "Umlaut \\'e4\\'f6 und \\u8364? Euro\\~nbsp\\line zweite{\\pict\\wmetafile8 0a0b0c}Ende\\par\r\n"
      "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt Link}}\\par}";
  const TRtfDocument d = RtfRead(rtf);
  ASSERT_EQ(d.Lines(),
            (TStringList{"Normal fett kursiv unter", "rot blau", "Umlaut äö und € Euro\xc2\xa0nbsp", "zweiteEnde", "Link"}));
  const auto& p0 = d.Paragraphs[0].Runs;
  ASSERT_GE(p0.size(), 4u);
  EXPECT_EQ(p0[0].Style.FontName, "Arial");
  // \fs counts half points, so \fs20 is 10 pt and \fs28 further down is 14 pt.
  EXPECT_DOUBLE_EQ(p0[0].Style.SizePt, 10);
  EXPECT_TRUE(p0[1].Style.Bold);
  EXPECT_FALSE(p0[2].Style.Bold);
  bool sawItalic = false, sawUnderline = false;
  for (const auto& r : p0) {
    sawItalic |= r.Style.Italic && r.Text == "kursiv";
    sawUnderline |= r.Style.Underline && r.Text == "unter";
  }
  EXPECT_TRUE(sawItalic);
  EXPECT_TRUE(sawUnderline);
  const auto& p1 = d.Paragraphs[1].Runs;
  ASSERT_EQ(p1.size(), 2u);
  // The empty entry before the first semicolon of the colour table is index 0, so \cf1 is red and
  // \cf2 blue.
  EXPECT_EQ(p1[0].Style.Color, 0xFF0000u);
  EXPECT_DOUBLE_EQ(p1[0].Style.SizePt, 14);
  EXPECT_EQ(p1[1].Style.Color, 0x0000FFu);
  EXPECT_EQ(p1[1].Style.FontName, "Courier New");
}

TEST(RtfCodec, PlainTextAndEmptyInput) {
  EXPECT_TRUE(RtfRead("").Empty());
  // Without an RTF header the input is taken as plain text, and the single byte E4 is read as "ä".
  EXPECT_EQ(RtfRead("Zeile 1\r\nZeile \xe4").Lines(), (TStringList{"Zeile 1", "Zeile ä"}));
  EXPECT_TRUE(RtfFromLines({}).size() > 0);
  EXPECT_TRUE(RtfRead(RtfFromLines({})).Empty());
}

TEST(RtfCodec, GarbageNeverFails) {
  const Bytes cases[] = {
      "{\\rtf",
      "{\\rtf1",
      "{\\rtf1 }}}}}}} text \\par",
      "{\\rtf1 " + std::string(100000, '{') + "tief" + std::string(10, '}'),
      "{\\rtf1 \\bin999999999 x}",
      "{\\rtf1 \\bin-5 x}",
      "{\\rtf1 \\" + std::string(10000, 'a') + "123 x}",
      "{\\rtf1 \\fs99999999999999999999 \\cf-7 \\f2147483647 \\u-99999999999 \\u55357 \\uc99999 abc}",
      "{\\rtf1 \\'zz \\' \\'4",
      "{\\rtf1 {\\colortbl\\red999;\\green-4;} \\cf1 x}",
      "{\\rtf1 {\\fonttbl{\\f0 " + std::string(10000, 'n') + ";}} \\f0 x}",
      "{\\rtf1 \\u55357\\u56832 ok}",
      "{\\rtf1 \\u56832 lone}",
      std::string("{\\rtf1 \0\x01\x02\xff\xfe}", 12),
  };
  for (const auto& c : cases) {
    const TRtfDocument d = RtfRead(c);
    const Bytes again = RtfWrite(d);
    EXPECT_TRUE(RtfLooksLikeRtf(again));
    EXPECT_EQ(RtfRead(again).Lines(), d.Lines());
  }
  // The two numbers are the surrogates D83D and DE00, which join to one character although a
  // fallback "?" stands between them.
  EXPECT_EQ(RtfRead("{\\rtf1 \\u55357?\\u56832? ok}").Lines(), TStringList{"😀 ok"});

  // The fixed seed gives the same 2000 inputs on each run, so a failure can be repeated; the input
  // is printed with it.
  std::mt19937 rng(7);
  const std::string alphabet = "{}\\'*abcdefu0123456789- ;\r\n\xe4\x80";
  for (int n = 0; n < 2000; ++n) {
    Bytes s = "{\\rtf1 ";
    const int len = static_cast<int>(rng() % 200);
    for (int i = 0; i < len; ++i) s += alphabet[rng() % alphabet.size()];
    const TRtfDocument d = RtfRead(s);
    EXPECT_EQ(RtfRead(RtfWrite(d)).Lines(), d.Lines()) << s;
  }
}
