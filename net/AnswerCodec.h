#pragma once
// Server answers travel as a zlib stream of UTF-16LE text. The reference server
// encodes with EncodeAnswer; the client decodes with DecodeAnswer.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvo {

// An answer that does not decode: not a zlib stream, too large once inflated,
// or an odd number of UTF-16 bytes.
class AnswerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Largest inflated answer the client accepts. The biggest real answers (long
// exam lists, chat histories) stay well below a few MiB; the cap stops a small
// body from inflating into gigabytes.
inline constexpr std::size_t kMaxInflatedAnswerBytes = 64u * 1024 * 1024;

// For the server: UTF-8 text -> UTF-16LE -> zlib stream (RFC 1950).
std::string EncodeAnswer(std::string_view utf8);

// For the client: zlib body -> UTF-16LE -> UTF-8. Throws AnswerError.
std::string DecodeAnswer(std::string_view body, std::size_t maxInflated = kMaxInflatedAnswerBytes);

// The two halves, exposed for the benchmark and for callers that need one.
std::string InflateZlib(std::string_view body, std::size_t maxInflated = kMaxInflatedAnswerBytes);
std::string DeflateZlib(std::string_view bytes);

// Unpaired surrogates become U+FFFD: one broken character in a chat message
// should not turn the whole answer into a failure.
std::string Utf16LeToUtf8(std::string_view bytes);
// Invalid UTF-8 sequences become U+FFFD.
std::string Utf8ToUtf16Le(std::string_view utf8);

}  // namespace kelvo
