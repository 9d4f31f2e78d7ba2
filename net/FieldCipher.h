#pragma once
// The cipher that protects request parameter values and the settings file's
// values. The server decrypts with the same code, so both sides stay in step.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo {

// Base64 (nonce + ciphertext) of the UTF-8 text; the empty text stays empty.
// Every call draws a fresh nonce, so equal values never look equal on the wire.
std::string EncryptField(std::string_view plainUtf8);

// Inverse of EncryptField. Throws std::runtime_error on text that is not such a
// ciphertext (bad Base64, too short, or a plaintext that is not UTF-8).
std::string DecryptField(std::string_view base64);

using FieldNonce = std::array<std::uint8_t, 8>;

namespace detail {
// Fixed-nonce form, for known-answer tests.
std::string EncryptFieldWithNonce(std::string_view plainUtf8, const FieldNonce& nonce);
}  // namespace detail

// Plain RFC 4648 Base64 without line breaks; the decoder is strict (alphabet,
// padding, length) and throws std::runtime_error on anything else.
std::string Base64Encode(std::string_view bytes);
std::string Base64Decode(std::string_view text);

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool IsValidUtf8(std::string_view bytes);

}  // namespace kelvo
