#include <gtest/gtest.h>

#include <utility>

#include <string>

#include "util/RequiredFuncPackage.h"

namespace kelvo {
namespace {

// A link as the text helpers write it; attrUrl is the address as it stands
// in the onclick attribute (the web-side tests follow links to the command).
std::string Link(const std::string& url, const std::string& attrUrl) {
  return "<a class='link text-color-blue no-ripple' "
         "onclick='KelvoCommand(&quot;OpenURL&quot;,[&quot;" +
         attrUrl + "&quot;,&quot;&quot;])'>" + url + "</a>";
}
std::string Link(const std::string& url) {
  return Link(url, url.rfind("http", 0) == 0 ? url : "http://" + url);
}

TEST(NewLineToBr, DropsCarriageReturnsAndTurnsLineFeeds) {
  EXPECT_EQ(NewLineToBr("a\r\nb", true), "a<br>b");
  EXPECT_EQ(NewLineToBr("a\r\nb", false), "ab");
  EXPECT_EQ(NewLineToBr("\n\n", true), "<br><br>");
}

TEST(Masks, DisplayAndStoredForms) {
  struct Case {
    const char* in;
    bool toDisplay;
    const char* date;
    const char* time;
  } cases[] = {
      {"14010810", true, "1401/08/10", "140108:10"},  // extra digits go to the left part
      {"730", true, "0000/07/30", "07:30"},
      {"0", true, "0000/00/00", "00:00"},
      {"abc", true, "0000/00/00", "00:00"},
      {"", true, "0000/00/00", "00:00"},
      {"1401/08/10", true, "0000/00/00", "00:00"},  // not a number
      {"-5", true, "-0000/00/05", "-00:05"},
      {"99999999999", true, "0000/00/00", "00:00"},  // out of integer range
      {"1401/08/10", false, "14010810", "1401/08/10"},
      {"07:30", false, "07:30", "0730"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateMask(c.in, c.toDisplay), c.date) << c.in;
    EXPECT_EQ(TimeMask(c.in, c.toDisplay), c.time) << c.in;
  }
}

// Ids and times the page sends are checked with these before they go into
// a request: a sign, a blank or a Persian digit is not a digit here.
TEST(IsDigits, OnlyAsciiDigitsAndAtLeastOne) {
  const std::pair<const char*, bool> cases[] = {
      {"0", true}, {"20261214", true}, {"", false}, {" 12", false}, {"-3", false},
      {"+3", false}, {"1.5", false}, {"12a", false}, {"\xDB\xB1\xDB\xB2", false},
  };
  for (const auto& [text, digits] : cases) EXPECT_EQ(IsDigits(text), digits) << text;
}

TEST(Trimmed, DropsBlanksAndLineEndsAtBothEndsOnly) {
  EXPECT_EQ(Trimmed(" \t 12 34\r\n"), "12 34");
  EXPECT_EQ(Trimmed(" \r\n\t "), "");
  EXPECT_EQ(Trimmed("x"), "x");
}

TEST(IsUrl, WholeTokenCaseSensitive) {
  struct Case {
    const char* token;
    bool url;
  } cases[] = {
      {"www.google.com", true},
      {"http://a.bc", true},
      {"https://kelvo.ir/a/b?x=1&y=2#z", true},
      {"a.bc", true},
      {"a.b", false},  // needs a character after the host part
      {"ab.", false},
      {".ab.c", false},  // the host's dot needs a character on each side
      {"..ab", true},
      {"a.b.", true},
      {"http://a.b", false},
      {"abc", false},
      {"", false},
      {"http://", false},
      {"HTTP://a.bc", false},  // the scheme is case-sensitive, and ":" cannot start
      {"a.bc d", false},
      {"a.bc<x>", false},
      {"a.bc'x", false},
      {"a.bc\"x", false},
      {"سلام.com", false},
      {"1.50", true},
      {"-.-x", true},
      {"x.y/(a)*+,;=!$@[]~", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsUrl(c.token), c.url) << c.token;
    EXPECT_EQ(ValidateEmail(c.token), c.url) << c.token;
  }
}

TEST(TextUrlsToLinks, LinksEveryUrlTokenAndConvertsLineBreaks) {
  EXPECT_EQ(TextUrlsToLinks("see www.a.com\r\nand www.a.com"),
            "see " + Link("www.a.com") + "<br>and " + Link("www.a.com"));
  EXPECT_EQ(TextUrlsToLinks("x<br>http://a.bc/p"), "x<br>" + Link("http://a.bc/p"));
  // A longer URL that starts with a shorter one stays whole.
  EXPECT_EQ(TextUrlsToLinks("a.bc a.bc/x"), Link("a.bc") + " " + Link("a.bc/x"));
  EXPECT_EQ(TextUrlsToLinks("no links here"), "no links here");
  EXPECT_EQ(TextUrlsToLinks(""), "");
}

// Text without a dot between host characters skips the token pass; it must
// still lose its carriage returns and have its line feeds as "<br>", and a
// dot at either end of a token or of the text must not hide an address.
TEST(TextUrlsToLinks, TextWithoutAddressStillGetsItsLineBreaks) {
  struct Case {
    const char* text;
    std::string want;
  } cases[] = {
      {"سلام\r\nخوبی\n", "سلام<br>خوبی<br>"}, {"\r", ""},
      {"end. .start no.", "end. .start no."}, {".a.bc", Link(".a.bc")},
      {"x\na.bc.", "x<br>" + Link("a.bc.")},
  };
  for (const Case& c : cases) EXPECT_EQ(TextUrlsToLinks(c.text), c.want) << c.text;
}

// The scan for dots and line ends reads the text in steps; whatever falls
// where, before or across a step's edge, or after a dot that is no address,
// must be found, and a dot already passed must not be found again.
TEST(TextUrlsToLinks, FindsAddressesAndLineEndsAnywhereInLongText) {
  for (std::size_t length = 1; length <= 48; ++length) {
    for (std::size_t at = 0; at + 4 <= length; ++at) {
      const std::string before(at, ' '), after(length - at - 4, ' ');
      EXPECT_EQ(TextUrlsToLinks(before + "a.bc" + after), before + Link("a.bc") + after)
          << length << " " << at;
      EXPECT_EQ(TextUrlsToLinks(before + " \n  " + after), before + " <br>  " + after)
          << length << " " << at;
      // A lone dot, then (at the end) an address.
      const std::string dotted = before + " .  " + after;
      EXPECT_EQ(TextUrlsToLinks(dotted), dotted) << length << " " << at;
      EXPECT_EQ(TextUrlsToLinks(dotted + "x.yz"), dotted + Link("x.yz")) << length << " " << at;
      // The list builders copy a text as it is when this says so.
      for (const std::string& text : {before + "a.bc" + after, before + " \n  " + after, dotted})
        if (!TextNeedsLinks(text)) EXPECT_EQ(TextUrlsToLinks(text), text) << text;
      EXPECT_TRUE(TextNeedsLinks(before + "a.bc" + after));
      EXPECT_TRUE(TextNeedsLinks(before + " \n  " + after));
      EXPECT_TRUE(TextNeedsLinks(before + " \r  " + after));
    }
  }
}

TEST(TextUrlsToLinks, EntityInAddressCannotLeaveTheScriptString) {
  // "&#39;" would turn back into a quote inside the onclick attribute.
  const std::string url = "http://a.bc/&#39;+alert(1)+&#39;";
  EXPECT_EQ(TextUrlsToLinks(url), Link(url, "http://a.bc/&amp;#39;+alert(1)+&amp;#39;"));
}

TEST(TextUrlsToLinks, StopsLinkingAfterTheHundredthUrl) {
  std::string text;
  for (int i = 0; i < 101; ++i) text += "u" + std::to_string(i) + ".com ";
  const std::string out = TextUrlsToLinks(text);
  size_t links = 0;
  for (size_t p = 0; (p = out.find("<a ", p)) != std::string::npos; ++p) ++links;
  EXPECT_EQ(links, kMaxLinksPerText);
  EXPECT_NE(out.find(" u100.com "), std::string::npos);
}

TEST(Escaping, KeepsBrAndAmpersandAndEscapesTheRest) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a<br>b", "a<br>b"},       {"<BR>", "&lt;BR&gt;"},
      {"<br/>", "&lt;br/&gt;"},   {"<b>x</b>", "&lt;b&gt;x&lt;/b&gt;"},
      {"\"'", "&quot;&#39;"},     {"&amp; &lt;", "&amp; &lt;"},
      {"<<br>>", "&lt;<br>&gt;"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeUserText(c.in), c.out) << c.in;
}

TEST(Convert, EscapesServerTextThenLinks) {
  EXPECT_EQ(
      convert("say \"hi\" at www.a.com\n<img src=x onerror=alert(1)>"),
      "say &quot;hi&quot; at " + Link("www.a.com") + "<br>&lt;img src=x onerror=alert(1)&gt;");
}

TEST(SafeText, ReplacesSeparatorsAndQuotes) {
  EXPECT_EQ(SafeText("a,b;c", false), "a،b؛c");
  EXPECT_EQ(SafeText("\"x\" 'y'", true), "”x” ‘y‘");
  EXPECT_EQ(SafeText("l1<br>l2", true), "l1&#13;&#10;l2");
  EXPECT_EQ(SafeText("l1\nwww.a.com", false), "l1<br>" + Link("www.a.com"));
  // A textarea cannot be closed from inside it.
  EXPECT_EQ(SafeText("</textarea><script>", true), "&lt;/textarea&gt;&lt;script&gt;");
}

TEST(IsHttpAddress, OnlyWebAddressesWithoutControlCharacters) {
  struct Case {
    const char* address;
    bool web;
  } cases[] = {
      {"http://kelvo.ir", true},
      {"HTTPS://kelvo.ir/a?b=1", true},
      {"http://", false},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://a.bc", false},
      {"www.kelvo.ir", false},
      {"/home/user/KelvoAppUI/a.pdf", false},
      {"", false},
      {" http://kelvo.ir", false},
      {"http://a.bc/\n--flag", false},
      {"http://a.bc/\x7f", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsHttpAddress(c.address), c.web) << c.address;
}

TEST(FileSizeText, UnitsAndRounding) {
  struct Case {
    std::int64_t n;
    const char* text;
  } cases[] = {
      {0, "0 Bytes"},      {1024, "1024 Bytes"}, {1025, "1 KB"},
      {1536, "1.5 KB"},    {1048577, "1 MB"},    {1024LL * 1024 * 1024 * 5 / 3, "1.67 GB"},
      {INT64_MAX, "8 EB"}, {-5, "-5 Bytes"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileSizeText(c.n), c.text) << c.n;
}

TEST(NumberToAscii, OnlyPersianDigits) {
  EXPECT_EQ(NumberToAscii("۱۴۰۱"), "1401");
  EXPECT_EQ(NumberToAscii("نمره ۱۹.۵"), "نمره 19.5");
  EXPECT_EQ(NumberToAscii("٠١٢"), "٠١٢");  // Arabic-Indic digits stay
  EXPECT_EQ(NumberToAscii("\xDB"), "\xDB");
}

TEST(CodePoints, CopyCountsCharactersNotBytes) {
  EXPECT_EQ(CodePointCopy("۱۴۰۱/08/10", 6, 2), "08");
  EXPECT_EQ(CodePointCopy("abc", 2, 5), "bc");
  EXPECT_EQ(CodePointCopy("abc", 4, 1), "");
  EXPECT_EQ(CodePointCopy("abc", 0, 1), "");
  EXPECT_EQ(CodePointLength("آذر"), 3u);
}

TEST(StrToInt, AcceptsOnlyDecimalNumbers) {
  EXPECT_EQ(StrToInt(" 08"), 8);
  EXPECT_EQ(StrToInt("-12"), -12);
  for (const char* bad : {"", " ", "1a", "+", "0x10", "3000000000", "8 "})
    EXPECT_THROW(StrToInt(bad), ConvertError) << bad;
}

}  // namespace
}  // namespace kelvo
