// Fuzz target: arbitrary bytes as a terminal sends them, decoded into keys
// as the terminal's key source does (what has arrived while more may
// follow, then after the Esc delay what is left), with and without UTF-8,
// and as from the Linux console, whose Shift-Tab is ESC TAB.
// Besides the sanitizers it checks that every call either uses bytes or,
// while more may follow, waits; that after the delay every call uses bytes,
// so decoding always ends; that bytes arriving one at a time give what they
// give at once: a key is given only when its sequence is complete, and once
// given it stays the same whatever follows; and that every key is a
// character or an extended key, never both or neither.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "console/key_decoder.h"
#include "fuzz_check.h"

namespace {

// How far past a decided sequence the decoder is asked again; it never
// looks further than the longest sequence it knows.
constexpr std::size_t kLookAhead = 40;

// Every beginning of the bytes that the decoder decides on must give the
// decision that all the bytes give: the rest of a sequence arriving late
// does not change what it is.
void RequireSameAsArriving(std::string_view bytes, const crt::DecodedKey& decoded,
                           const crt::KeyDialect& dialect) {
  const std::size_t longest = std::min(bytes.size(), decoded.consumed + kLookAhead);
  for (std::size_t arrived = 1; arrived < longest; ++arrived) {
    const crt::DecodedKey early = crt::DecodeKey(bytes.substr(0, arrived), true, dialect);
    fuzz::Require(early.consumed == 0 || (early.consumed == decoded.consumed && early.key == decoded.key),
                  "bytes arriving one at a time give what they give at once");
  }
}

void DecodeAll(std::string_view bytes, const crt::KeyDialect& dialect) {
  while (!bytes.empty()) {
    crt::DecodedKey decoded = crt::DecodeKey(bytes, true, dialect);
    fuzz::Require(decoded.consumed <= bytes.size(), "the decoder uses only the bytes it has");
    if (decoded.consumed > 0) {
      RequireSameAsArriving(bytes, decoded, dialect);
    } else {
      decoded = crt::DecodeKey(bytes, false, dialect);
      fuzz::Require(decoded.consumed > 0 && decoded.consumed <= bytes.size(),
                    "after the delay the decoder uses bytes");
    }
    if (decoded.key)
      fuzz::Require((decoded.key->ch == 0) != (decoded.key->scan == 0),
                    "a key is a character or an extended key");
    bytes.remove_prefix(decoded.consumed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DecodeAll(bytes, crt::KeyDialect{true, ""});
  DecodeAll(bytes, crt::KeyDialect{false, ""});
  DecodeAll(bytes, crt::KeyDialect{true, "\x1b\t"});
  return 0;
}
