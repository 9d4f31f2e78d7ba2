#include <gtest/gtest.h>

#include <string>

#include "net/FieldCipher.h"

namespace kelvo {
namespace {

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

const std::string kPersian =
    "سلام، این یک متن فارسی بلند است که برای آزمودن رمز استفاده "
    "می‌شود؛ "
    "۱۲۳۴۵۶۷۸۹۰";

TEST(FieldCipher, RoundTripsEveryLengthClass) {
  for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 100u}) {
    const std::string plain(n, 'a' + static_cast<char>(n % 26));
    const std::string cipher = EncryptField(plain);
    EXPECT_EQ(DecryptField(cipher), plain) << "length " << n;
    // No padding: nonce plus exactly as many bytes as the plaintext.
    EXPECT_EQ(Base64Decode(cipher).size(), n == 0 ? 0 : n + 8) << "length " << n;
    EXPECT_EQ(cipher.find('\n'), std::string::npos);
  }
  EXPECT_EQ(DecryptField(EncryptField(kPersian)), kPersian);
  // Persian text is encrypted from its UTF-8 bytes, not from UTF-16.
  EXPECT_EQ(Base64Decode(EncryptField(kPersian)).size(), kPersian.size() + 8);
}

TEST(FieldCipher, FreshNonceEachCall) {
  const std::string a = EncryptField("password1");
  const std::string b = EncryptField("password1");
  EXPECT_NE(a, b);
  EXPECT_NE(Base64Decode(a).substr(0, 8), Base64Decode(b).substr(0, 8));
  EXPECT_EQ(DecryptField(a), "password1");
  EXPECT_EQ(DecryptField(b), "password1");
}

// Expected ciphertexts come from an independent implementation: the OpenSSL
// command line with the key SHA-1(password) || first 12 bytes of it, e.g.
//   openssl enc -aes-256-cbc -nopad -K <key> -iv 01020304050607080000000000000000
//   openssl enc -aes-256-cfb8 -K <key> -iv 01020304050607080000000000000000
// and, for the stolen last block, the same command in -aes-256-ecb mode applied
// block by block.
TEST(FieldCipher, MatchesIndependentImplementation) {
  const FieldNonce nonce{1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    const char* name;
    std::string plain;
    const char* cipherHex;
  };
  const Case cases[] = {
      {"cfb8", "short value", "2100d276aa840d4c1dd984"},
      {"cfb8 persian", "سلام", "8a7596f8baf252e1"},
      {"cbc", "Kelvo cipher 32 bytes long text!",
       "5c8f34e4db9d1bf7bacd95cbba8ca9ed55a5b92948310b6a614084fb13623f03"},
      {"stolen block, q=1", "seventeen bytes!!", "70920ad3b873f686313ef21da98b3fa994"},
      {"stolen block, q=2", "Kelvo cipher 32 bytes long text!X",
       "5c8f34e4db9d1bf7bacd95cbba8ca9ed5e92da478c8988fe3d933bbc69a1830255"},
  };
  for (const auto& c : cases) {
    const std::string cipher = detail::EncryptFieldWithNonce(c.plain, nonce);
    EXPECT_EQ(Hex(Base64Decode(cipher)), "0102030405060708" + std::string(c.cipherHex)) << c.name;
    EXPECT_EQ(DecryptField(cipher), c.plain) << c.name;
  }
}

TEST(FieldCipher, RejectsTextThatIsNotACiphertext) {
  const char* bad[] = {
      "abc",             // not a multiple of 4
      "AAAA*AAA",        // outside the alphabet
      "AAAAAAAAAAA=",    // eight bytes: a nonce with nothing after it
      "AQID",            // shorter than a nonce
      "AB==",            // bits under the padding are not zero
      "AAAAAAAAAAAA\n",  // line break
  };
  for (const char* text : bad) EXPECT_THROW(DecryptField(text), std::runtime_error) << text;
  // A ciphertext whose last byte was changed decrypts to bytes that are not UTF-8
  // for this fixture; the caller gets an error, not garbage text.
  std::string raw = Base64Decode(detail::EncryptFieldWithNonce("ab", {1, 2, 3, 4, 5, 6, 7, 8}));
  raw.back() = static_cast<char>(raw.back() ^ 0x80);
  EXPECT_THROW(DecryptField(Base64Encode(raw)), std::runtime_error);
  EXPECT_EQ(DecryptField(""), "");
}

TEST(Base64, EncodesTheRfcVectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, text] : vectors) {
    EXPECT_EQ(Base64Encode(plain), text);
    EXPECT_EQ(Base64Decode(text), plain);
  }
  EXPECT_EQ(Base64Encode("\xfb\xff"), "+/8=");
}

}  // namespace
}  // namespace kelvo
