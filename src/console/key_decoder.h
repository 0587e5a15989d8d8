// Terminal input bytes to PC keys: the sequences that xterm, tmux and
// screen, the Linux console, rxvt and PuTTY send for the function keys, the
// arrows and the editing keys, with Shift, Ctrl and Alt as the PC codes them;
// Alt with another key (ESC and the key in one burst, or one sequence that
// names the key and its modifiers), UTF-8 text and the control characters.
// A pure function, so it is tested without a terminal.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/pc_key.h"

namespace crt {

struct DecodedKey {
  // Bytes used from the start of the input; 0 when the input is the
  // unfinished start of a sequence and more bytes may still come.
  std::size_t consumed;
  // The key; empty for bytes that give no key the PC keyboard has (they are
  // dropped).
  std::optional<PcKey> key;
};

// What the terminal in use sends where terminals differ.
struct KeyDialect {
  bool utf8 = true;  // whether it sends text in UTF-8
  // What it sends for Shift-Tab when that is not xterm's "ESC [ Z" (the
  // Linux console sends ESC TAB, which elsewhere is Alt-Tab); empty for
  // none.
  std::string backTab;
};

// Decodes the first key of bytes (not empty). moreMayFollow says that the
// terminal may still send the rest of a sequence; when it is false (the
// short delay has passed) an Esc with nothing after it is the Esc key.
DecodedKey DecodeKey(std::string_view bytes, bool moreMayFollow, const KeyDialect& dialect);

}  // namespace crt
