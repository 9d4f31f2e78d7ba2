/*
 * Converts server answers between UTF-8 text and a zlib stream of UTF-16LE. Decoding inflates into
 * a growing buffer bounded by a size cap, then converts UTF-16LE to UTF-8; encoding converts UTF-8
 * to UTF-16LE and deflates in one call. Both text converters put U+FFFD in place of what they
 * cannot read. Only zlib failures, the cap and an odd byte count throw AnswerError.
 */
#include "net/AnswerCodec.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kelvo {
namespace {

// Pairs inflateInit with inflateEnd; a failed set-up throws from the constructor, so the
// destructor never ends a stream that was not initialised.
struct InflateStream {
  z_stream zs{};
  InflateStream() {
    if (inflateInit(&zs) != Z_OK) throw AnswerError("answer: zlib set-up failed");
  }
  ~InflateStream() { inflateEnd(&zs); }
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
};

// Example: U+0627 is below 0x800, so it takes two bytes, 0xC0|0x18 = 0xD8 and 0x80|0x27 = 0xA7.
void PutUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Low byte first, as UTF-16LE requires; callers pass units no larger than 0xFFFF.
void PutUtf16(std::string& out, std::uint32_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

constexpr std::uint32_t kReplacement = 0xFFFD;

}  // namespace

std::string InflateZlib(std::string_view body, std::size_t maxInflated) {
  InflateStream s;
  std::size_t remainingIn = body.size();
  // Example: a 1000-byte body starts with a 4096-byte buffer and a 10000-byte body with 40000
  // bytes, never past the cap.
  std::string out;
  // Answers compress well; start at a few times the body and grow from there.
  out.resize(std::min<std::size_t>(std::max<std::size_t>(body.size() * 4, 4096), maxInflated));
  std::size_t produced = 0;
  for (;;) {
    // A full buffer doubles up to the cap; if it is already at the cap and still full before the
    // stream has ended, the answer is too large.
    if (produced == out.size()) {
      if (out.size() >= maxInflated) throw AnswerError("answer: inflated size exceeds the cap");
      out.resize(std::min(out.size() * 2, maxInflated));
    }
    // zlib's avail fields are uInt, so each call gets at most 2^30 bytes each way, and the loop
    // feeds the rest on later passes.
    const uInt inChunk = static_cast<uInt>(std::min<std::size_t>(remainingIn, 1u << 30));
    const uInt outChunk = static_cast<uInt>(std::min<std::size_t>(out.size() - produced, 1u << 30));
    s.zs.next_in =
        reinterpret_cast<Bytef*>(const_cast<char*>(body.data())) + (body.size() - remainingIn);
    s.zs.avail_in = inChunk;
    s.zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    s.zs.avail_out = outChunk;
    const int rc = inflate(&s.zs, Z_NO_FLUSH);
    remainingIn -= inChunk - s.zs.avail_in;
    produced += outChunk - s.zs.avail_out;
    if (rc == Z_STREAM_END) break;
    // No progress while there is still output room means the input ran out before the stream's
    // end.
    if (rc == Z_BUF_ERROR && s.zs.avail_out != 0) {
      throw AnswerError("answer: zlib stream is truncated");
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) throw AnswerError("answer: body is not a zlib stream");
  }
  out.resize(produced);
  return out;
}

std::string DeflateZlib(std::string_view bytes) {
  // compressBound is the worst-case size, so compress2 has room; the string is then cut to what it
  // wrote.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    throw AnswerError("answer: deflate failed");
  }
  out.resize(size);
  return out;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
  if (bytes.size() % 2 != 0) throw AnswerError("answer: odd number of UTF-16 bytes");
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t units = bytes.size() / 2;
  std::string out;
  out.reserve(units + units / 2);
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint32_t u = p[2 * i] | (p[2 * i + 1] << 8);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      // Example: D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      const std::uint32_t lo = p[2 * i + 2] | (p[2 * i + 3] << 8);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        PutUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        ++i;
      } else {
        // The unit after a lone high surrogate is not consumed; the next pass reads it on its own.
        PutUtf8(out, kReplacement);
      }
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      PutUtf8(out, kReplacement);
    } else {
      PutUtf8(out, u);
    }
  }
  return out;
}

std::string Utf8ToUtf16Le(std::string_view utf8) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const std::size_t n = utf8.size();
  std::string out;
  out.reserve(n * 2);
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t c = p[i];
    std::size_t len = 1;
    std::uint32_t cp = kReplacement;
    if (c < 0x80) {
      cp = c;
    } else {
      std::size_t want = (c & 0xE0) == 0xC0   ? 2
                         : (c & 0xF0) == 0xE0 ? 3
                         : (c & 0xF8) == 0xF0 ? 4
                                              : 0;
      static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      if (want != 0 && i + want <= n) {
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
        // bytes.
        std::uint32_t v = c & (0x7F >> want);
        std::size_t j = 1;
        for (; j < want && (p[i + j] & 0xC0) == 0x80; ++j) v = (v << 6) | (p[i + j] & 0x3F);
        // Overlong forms, values past U+10FFFF and surrogates are refused; then len stays 1, so
        // only the lead byte becomes U+FFFD and scanning resumes at the next byte.
        if (j == want && v >= kMin[want] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
          cp = v;
          len = want;
        }
      }
    }
    if (cp >= 0x10000) {
      PutUtf16(out, 0xD800 + ((cp - 0x10000) >> 10));
      PutUtf16(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      PutUtf16(out, cp);
    }
    i += len;
  }
  return out;
}

std::string EncodeAnswer(std::string_view utf8) {
  return DeflateZlib(Utf8ToUtf16Le(utf8));
}

std::string DecodeAnswer(std::string_view body, std::size_t maxInflated) {
  return Utf16LeToUtf8(InflateZlib(body, maxInflated));
}

}  // namespace kelvo
