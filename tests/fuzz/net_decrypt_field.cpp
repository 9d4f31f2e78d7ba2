// Any text either fails with std::runtime_error or decrypts to UTF-8 that
// encrypts and decrypts back to itself.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "net/FieldCipher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string plain;
  try {
    plain = kelvo::DecryptField(text);
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (!kelvo::IsValidUtf8(plain)) std::abort();
  if (kelvo::DecryptField(kelvo::EncryptField(plain)) != plain) std::abort();
  return 0;
}
