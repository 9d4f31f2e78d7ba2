/*
 * Checks the answer codec: EncodeAnswer and DeflateZlib build zlib bodies, InflateZlib unpacks a
 * body to UTF-16LE bytes, and DecodeAnswer turns a body back into UTF-8 text or throws
 * AnswerError. The UTF-8 and UTF-16LE converters are also tested on their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/AnswerCodec.h"

namespace kelvo {
namespace {

TEST(AnswerCodec, RoundTripsTextExactly) {
  // The texts cover the empty string, Arabic script, an emoji that needs a surrogate pair in
  // UTF-16, and 100000 bytes.
  const std::string texts[] = {
      "",
      "OK",
      "x[{\"Name\":\"علی\",\"Emoji\":\"😀\"}]",
      std::string(100000, 'z'),
  };
  for (const auto& text : texts) EXPECT_EQ(DecodeAnswer(EncodeAnswer(text)), text);
}

TEST(AnswerCodec, InflatedBytesAreUtf16LeWithoutBomHandling) {
  const std::string body = EncodeAnswer("\xEF\xBB\xBFOK");  // a leading BOM stays
  EXPECT_EQ(InflateZlib(body), std::string("\xFF\xFEO\0K\0", 6));
  EXPECT_EQ(DecodeAnswer(body), "\xEF\xBB\xBFOK");
}

TEST(AnswerCodec, BadBodiesThrow) {
  const std::string good = EncodeAnswer("x[{\"a\":1}]");
  struct Case {
    const char* name;
    std::string body;
  };
  // The truncated body loses its last three bytes. The checksum case flips one bit of the final
  // byte, which sits in the zlib Adler-32 trailer. DeflateZlib("abc") inflates to three bytes, an
  // odd count that UTF-16 cannot hold.
  const Case cases[] = {
      {"empty body", ""},
      {"html error page", "<html><body>502 Bad Gateway</body></html>"},
      {"truncated stream", good.substr(0, good.size() - 3)},
      {"broken checksum", good.substr(0, good.size() - 1) + char(good.back() ^ 1)},
      {"odd byte count", DeflateZlib("abc")},
  };
  for (const auto& c : cases) EXPECT_THROW(DecodeAnswer(c.body), AnswerError) << c.name;
}

TEST(AnswerCodec, CapsTheInflatedSize) {
  // A small body that would inflate far beyond the cap.
  const std::string bomb = DeflateZlib(std::string(8 * 1024 * 1024, '\0'));
  ASSERT_LT(bomb.size(), 64 * 1024u);
  // The second argument caps the inflated size. 8 MiB of output exceeds a 1 MiB cap and throws. A
  // cap of exactly 8 MiB still returns all 8388608 bytes, so the limit is inclusive.
  EXPECT_THROW(DecodeAnswer(bomb, 1024 * 1024), AnswerError);
  EXPECT_EQ(InflateZlib(bomb, 8 * 1024 * 1024).size(), 8u * 1024 * 1024);
}

TEST(AnswerCodec, LoneSurrogatesBecomeReplacementCharacters) {
  const struct {
    std::string utf16;
    std::string utf8;
  } cases[] = {
      {std::string("\x00\xD8", 2), "\xEF\xBF\xBD"},  // high at the end
      {std::string("\x00\xDC"
                   "A\0",
                   4),
       "\xEF\xBF\xBD"
       "A"},  // low alone
      {std::string("\x00\xD8"
                   "A\0",
                   4),
       "\xEF\xBF\xBD"
       "A"},                                                     // high then ASCII
      {std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},  // a real pair
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16LeToUtf8(c.utf16), c.utf8);
  // In the other direction, the two bytes of an overlong UTF-8 sequence each become one
  // replacement character, and the following A still converts.
  EXPECT_EQ(Utf8ToUtf16Le("\xC0\x80"
                          "A"),
            std::string("\xFD\xFF\xFD\xFF"
                        "A\0",
                        6));
}

}  // namespace
}  // namespace kelvo
