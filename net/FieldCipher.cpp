/*
 * Enciphers single field values with AES-256 under one key taken from a built-in password. A
 * random 8-byte nonce, zero-filled to a 16-byte initial vector, starts each chain. A text under 16
 * bytes goes through 8-bit CFB, and a longer one through CBC whose last partial block borrows
 * bytes from the block before, so the ciphertext is exactly as long as the text. The nonce goes in
 * front and the whole is Base64-encoded; decryption undoes each step and then requires well-formed
 * UTF-8.
 */
#include "net/FieldCipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace kelvo {
namespace {

constexpr std::string_view kPassword = "qamu83zlrt5ykdsn902hwxopcvj";
constexpr std::size_t kBlock = 16;
constexpr std::size_t kNonceSize = 8;

using Block = std::array<std::uint8_t, kBlock>;
using Key = std::array<std::uint8_t, 32>;

// The password is longer than the key, so the key is its SHA-1 digest repeated
// from the start until 32 bytes are filled.
const Key& FieldKey() {
  // A function-local static, which C++ initialises exactly once even when threads reach it
  // together.
  static const Key key = [] {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(kPassword.data()), kPassword.size(), digest);
    Key k{};
    // SHA-1 gives 20 bytes, so key bytes 20 to 31 repeat digest bytes 0 to 11; key byte 25, for
    // example, is digest byte 5.
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = digest[i % SHA_DIGEST_LENGTH];
    return k;
  }();
  return key;
}

struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// Single AES-256 block operations; the chaining modes around them are ours.
class AesBlock {
 public:
  explicit AesBlock(bool encrypt) : ctx_(EVP_CIPHER_CTX_new()) {
    if (!ctx_ || EVP_CipherInit_ex(ctx_.get(), EVP_aes_256_ecb(), nullptr, FieldKey().data(),
                                   nullptr, encrypt ? 1 : 0) != 1) {
      throw std::runtime_error("field cipher: AES set-up failed");
    }
    // With padding off, each update takes exactly one block and returns exactly one, leaving all
    // chaining to the code below.
    EVP_CIPHER_CTX_set_padding(ctx_.get(), 0);
  }
  Block operator()(const Block& in) {
    Block out{};
    int len = 0;
    if (EVP_CipherUpdate(ctx_.get(), out.data(), &len, in.data(), kBlock) != 1 ||
        len != static_cast<int>(kBlock)) {
      throw std::runtime_error("field cipher: AES block failed");
    }
    return out;
  }

 private:
  std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx_;
};

// Setting up a context costs more than enciphering a short field; each thread
// keeps one per direction for all its fields.
AesBlock& ThreadAes(bool encrypt) {
  // Each thread gets its own pair, so worker threads never share an OpenSSL context.
  thread_local AesBlock encryptor(true);
  thread_local AesBlock decryptor(false);
  return encrypt ? encryptor : decryptor;
}

Block Xor(const Block& a, const Block& b) {
  Block r{};
  for (std::size_t i = 0; i < kBlock; ++i) r[i] = a[i] ^ b[i];
  return r;
}

Block LoadBlock(const std::uint8_t* p) {
  Block b{};
  std::memcpy(b.data(), p, kBlock);
  return b;
}

Block InitialVector(const std::uint8_t* nonce) {
  Block iv{};
  std::memcpy(iv.data(), nonce, kNonceSize);
  return iv;
}

const std::uint8_t* Bytes(std::string_view s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

void Append(std::string& out, const std::uint8_t* p, std::size_t n) {
  out.append(reinterpret_cast<const char*>(p), n);
}

// 8-bit CFB; the register always takes the ciphertext byte.
void Cfb8(AesBlock& aes, Block reg, const std::uint8_t* in, std::size_t n, bool encrypt,
          std::string& out) {
  for (std::size_t i = 0; i < n; ++i) {
    // CFB only ever runs AES forward, and the keystream byte is the first byte of the enciphered
    // register.
    const std::uint8_t outByte = aes(reg)[0] ^ in[i];
    const std::uint8_t cipherByte = encrypt ? outByte : in[i];
    // The register shifts one byte left and takes the ciphertext byte, so after three bytes it
    // holds IV bytes 3 to 15 followed by the three ciphertext bytes.
    std::memmove(reg.data(), reg.data() + 1, kBlock - 1);
    reg[kBlock - 1] = cipherByte;
    out.push_back(static_cast<char>(outByte));
  }
}

std::string Encrypt(std::string_view plain, const FieldNonce& nonce) {
  if (plain.empty()) return {};
  const std::uint8_t* p = Bytes(plain);
  const std::size_t n = plain.size();
  std::string out;
  out.reserve(kNonceSize + n);
  Append(out, nonce.data(), kNonceSize);
  AesBlock& aes = ThreadAes(true);
  Block chain = InitialVector(nonce.data());
  // Under one block the text goes through CFB8, so a 5-byte text becomes 8 nonce bytes plus 5.
  if (n < kBlock) {
    Cfb8(aes, chain, p, n, true, out);
    return Base64Encode(out);
  }
  const std::size_t tail = n % kBlock;
  const std::size_t fullBlocks = n / kBlock;
  // For 37 bytes this gives tail 5, two full blocks and one plain CBC block, and the second block
  // and the 5-byte tail go to the stealing step. For 32 bytes both blocks are plain CBC and
  // nothing is padded.
  const std::size_t plainCbc = tail == 0 ? fullBlocks : fullBlocks - 1;
  for (std::size_t i = 0; i < plainCbc; ++i) {
    chain = aes(Xor(LoadBlock(p + i * kBlock), chain));
    Append(out, chain.data(), kBlock);
  }
  if (tail != 0) {
    // The next-to-last block is enciphered but not sent whole: its tail-sized prefix goes out
    // last, and its remaining bytes fill out the final partial block.
    const Block stolen = aes(Xor(LoadBlock(p + plainCbc * kBlock), chain));
    Block last = stolen;
    std::memcpy(last.data(), p + fullBlocks * kBlock, tail);
    const Block cipherLast = aes(Xor(last, chain));
    Append(out, cipherLast.data(), kBlock);
    // For 37 bytes the output is one CBC block, the 16-byte cipherLast, then 5 bytes of stolen,
    // which makes 37 after the nonce.
    Append(out, stolen.data(), tail);
  }
  return Base64Encode(out);
}

std::string Decrypt(std::string_view raw) {
  if (raw.size() <= kNonceSize) throw std::runtime_error("field cipher: text too short");
  const std::uint8_t* b = Bytes(raw) + kNonceSize;
  const std::size_t n = raw.size() - kNonceSize;
  const Block iv = InitialVector(Bytes(raw));
  std::string out;
  out.reserve(n);
  if (n < kBlock) {
    // CFB deciphers with the forward cipher too, so this uses the encrypting context.
    AesBlock& aes = ThreadAes(true);
    Cfb8(aes, iv, b, n, false, out);
    return out;
  }
  AesBlock& aes = ThreadAes(false);
  const std::size_t tail = n % kBlock;
  const std::size_t fullBlocks = n / kBlock;
  const std::size_t plainCbc = tail == 0 ? fullBlocks : fullBlocks - 1;
  Block chain = iv;
  for (std::size_t i = 0; i < plainCbc; ++i) {
    const Block c = LoadBlock(b + i * kBlock);
    const Block plain = Xor(aes(c), chain);
    Append(out, plain.data(), kBlock);
    chain = c;
  }
  if (tail != 0) {
    // Deciphering the sent cipherLast gives back Encrypt's last block, which is the plaintext tail
    // followed by the borrowed bytes.
    const Block x = Xor(aes(LoadBlock(b + plainCbc * kBlock)), chain);
    Block stolen = x;
    // Putting the sent tail bytes back in front rebuilds the whole enciphered block, which then
    // deciphers to the next-to-last plaintext block.
    std::memcpy(stolen.data(), b + fullBlocks * kBlock, tail);
    const Block lastFull = Xor(aes(stolen), chain);
    Append(out, lastFull.data(), kBlock);
    Append(out, x.data(), tail);
  }
  return out;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  const std::uint8_t* p = Bytes(bytes);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One leftover byte gives two characters and "==", and two leftover bytes give three
    // characters and "=".
    const std::uint32_t v = (p[i] << 16) | (rest == 2 ? p[i + 1] << 8 : 0);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) throw std::runtime_error("base64: length is not a multiple of 4");
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool lastQuad = i + 4 == text.size();
    int pad = 0;
    // Padding is only read in the last quad; an '=' anywhere else reaches Sextet and throws.
    if (lastQuad && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      if (j >= 4 - static_cast<std::size_t>(pad)) {
        v <<= 6;
        continue;
      }
      const int s = Sextet(text[i + j]);
      if (s < 0) throw std::runtime_error("base64: character outside the alphabet");
      v = (v << 6) | static_cast<std::uint32_t>(s);
    }
    // Bits under the padding must be zero, so each text has one decoding.
    if ((pad == 1 && (v & 0xFF) != 0) || (pad == 2 && (v & 0xFFFF) != 0)) {
      throw std::runtime_error("base64: non-canonical padding");
    }
    // Bytes come out from the top bits; pad 1 drops the last byte and pad 2 drops the last two.
    out += static_cast<char>(v >> 16);
    if (pad < 2) out += static_cast<char>((v >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(v & 0xFF);
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  const std::uint8_t* p = Bytes(bytes);
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    std::uint32_t cp = 0;
    // The lead byte's high bits give the sequence length, and its remaining bits start the code
    // point.
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (std::size_t j = 1; j < len; ++j) {
      if ((p[i + j] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + j] & 0x3F);
    }
    // Overlongs fail here: C0 80 decodes to 0, below the two-byte minimum 0x80. F4 90 80 80
    // decodes to 0x110000, which is above the Unicode limit and also fails.
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

std::string EncryptField(std::string_view plainUtf8) {
  if (plainUtf8.empty()) return {};
  FieldNonce nonce{};
  // Each call draws a fresh nonce from OpenSSL's generator, and failing to get one throws.
  if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) {
    throw std::runtime_error("field cipher: no random bytes for the nonce");
  }
  return Encrypt(plainUtf8, nonce);
}

std::string DecryptField(std::string_view base64) {
  if (base64.empty()) return {};
  // Base64Decode, Decrypt and the UTF-8 check each throw std::runtime_error on their own kind of
  // bad input.
  std::string plain = Decrypt(Base64Decode(base64));
  if (!IsValidUtf8(plain)) throw std::runtime_error("field cipher: plaintext is not UTF-8");
  return plain;
}

namespace detail {
// Takes the same path as EncryptField but with the caller's nonce, so equal inputs give equal
// output.
std::string EncryptFieldWithNonce(std::string_view plainUtf8, const FieldNonce& nonce) {
  return Encrypt(plainUtf8, nonce);
}
}  // namespace detail

}  // namespace kelvo
