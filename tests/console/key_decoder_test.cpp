// The key decoder, fed with the bytes that terminals send.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/key_decoder.h"

namespace {

using namespace crt;

// Decodes all bytes as if they had arrived together and the Esc delay had
// then passed; gives the keys in script-like form: a character as itself,
// an extended key as its scan code in brackets.
std::string DecodeAll(std::string bytes, bool utf8 = true) {
  std::string keys;
  while (!bytes.empty()) {
    DecodedKey decoded = DecodeKey(bytes, true, utf8);
    if (decoded.consumed == 0) decoded = DecodeKey(bytes, false, utf8);
    bytes.erase(0, decoded.consumed);
    if (!decoded.key) continue;
    if (decoded.key->ch == 0)
      keys.append("[").append(std::to_string(decoded.key->scan)).append("]");
    else keys += static_cast<char>(decoded.key->ch);
  }
  return keys;
}

struct SequenceCase {
  const char* terminal;
  std::string bytes;
  std::string keys;
};

TEST(KeyDecoder, EachTerminalFamilysSequencesGiveThePcScanCodes) {
  const SequenceCase cases[] = {
      {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", "[59][60][61][62]"},
      {"xterm F5-F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "[63][64][65][66][67][68]"},
      {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", "[72][80][77][75]"},
      {"xterm application arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", "[72][80][77][75]"},
      {"xterm Home End", "\x1b[H\x1b[F\x1bOH\x1bOF", "[71][79][71][79]"},
      {"editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "[82][83][73][81]"},
      {"tmux and screen Home End", "\x1b[1~\x1b[4~", "[71][79]"},
      {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "[59][60][61][62][63]"},
      {"rxvt and PuTTY F1-F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", "[59][60][61][62]"},
      {"rxvt Home End", "\x1b[7~\x1b[8~", "[71][79]"},
      {"rxvt shifted and ctrl keys", "\x1b[a\x1bOd\x1b[3$\x1b[5^", "[72][75][83][73]"},
      {"xterm modified keys", "\x1b[1;5A\x1b[1;2P\x1b[15;3~", "[72][59][63]"},
      {"F11 F12 Shift-Tab", "\x1b[23~\x1b[24~\x1b[Z", "[133][134][15]"},
      {"keypad in application mode", "\x1bOp\x1bOk\x1bOM", "0+\r"},
      {"control keys", "\r\t\x7f\x08\x03\x13", "\r\t\b\b\x03\x13"},
      {"Alt with letters and digits", "\x1bx\x1bQ\x1b" "1", "[45][16][120]"},
      {"text in UTF-8 as code page 437", "a\xc3\xa9\xe2\x94\x80", "a\x82\xc4"},
      {"characters without a PC key are dropped", "\xe2\x82\xac\x1c" "b", "b"},
      {"unknown sequences are dropped", "\x1b[99~\x1b[?1;2cq", "q"},
      {"unknown application-mode keys are dropped", "\x1bOE\x1bO5Xq", "q"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeAll(c.bytes), c.keys) << c.terminal;
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsWaitsForItsRest) {
  const std::string sequences[] = {"\x1b[15~", "\x1bOP", "\x1b[[A", "\x1b[1;5D", "\xe2\x94\x80"};
  for (const auto& whole : sequences) {
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
      const DecodedKey first = DecodeKey(whole.substr(0, cut), true, true);
      EXPECT_EQ(first.consumed, 0u) << "cut after " << cut << " of " << whole.substr(1);
    }
    const DecodedKey full = DecodeKey(whole, true, true);
    EXPECT_EQ(full.consumed, whole.size()) << whole.substr(1);
    EXPECT_TRUE(full.key.has_value()) << whole.substr(1);
  }
}

TEST(KeyDecoder, ALoneEscIsTheEscKeyOnlyAfterTheDelay) {
  EXPECT_EQ(DecodeKey("\x1b", true, true).consumed, 0u);
  const DecodedKey late = DecodeKey("\x1b", false, true);
  EXPECT_EQ(late.consumed, 1u);
  EXPECT_EQ(late.key, std::optional<PcKey>(CharKey(27)));
  // Esc pressed twice, and Esc before a key that is not a letter.
  EXPECT_EQ(DecodeAll("\x1b\x1b"), "\x1b\x1b");
  EXPECT_EQ(DecodeAll("\x1b "), "\x1b ");
  // "ESC [" and "ESC O" with nothing after them are Esc then "[" and Alt-O.
  EXPECT_EQ(DecodeAll("\x1b["), "\x1b[");
  EXPECT_EQ(DecodeAll("\x1bO"), "[24]");
}

TEST(KeyDecoder, AltLetterIsNotEscThenTheLetter) {
  const DecodedKey alt = DecodeKey("\x1b" "a", true, true);
  EXPECT_EQ(alt.consumed, 2u);
  EXPECT_EQ(alt.key, std::optional<PcKey>(ExtendedKey(30)));
  // Alt-O followed at once by another key is not taken for ESC O.
  EXPECT_EQ(DecodeAll("\x1bOz"), "[24]z");
}

TEST(KeyDecoder, WithoutUtf8HighBytesAreDropped) {
  EXPECT_EQ(DecodeAll("x\xc3\xa9y", false), "xy");
}

}  // namespace
