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
std::string DecodeAll(std::string bytes, const KeyDialect& dialect = {}) {
  std::string keys;
  while (!bytes.empty()) {
    DecodedKey decoded = DecodeKey(bytes, true, dialect);
    if (decoded.consumed == 0) decoded = DecodeKey(bytes, false, dialect);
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
      {"rxvt Shift-Up Ctrl-Left Shift-Del Ctrl-PgUp", "\x1b[a\x1bOd\x1b[3$\x1b[5^", "[72][115][83][132]"},
      {"rxvt Ctrl-F1 Shift-F3 Ctrl-Shift-F10", "\x1b[11^\x1b[13$\x1b[21@", "[94][86][103]"},
      {"rxvt and Linux console F13-F20 as Shift-F3 to Shift-F10", "\x1b[25~\x1b[26~\x1b[28~\x1b[34~",
       "[86][87][88][93]"},
      {"rxvt Alt-Up Alt-F10", "\x1b\x1b[A\x1b\x1b[21~", "[152][113]"},
      {"xterm Ctrl-Up Shift-F1 Alt-F5", "\x1b[1;5A\x1b[1;2P\x1b[15;3~", "[141][84][108]"},
      {"xterm Shift- Ctrl- Alt-F10", "\x1b[21;2~\x1b[21;5~\x1b[21;3~", "[93][103][113]"},
      {"xterm Shift- Ctrl- Alt-F5", "\x1b[15;2~\x1b[15;5~\x1b[15;3~", "[88][98][108]"},
      {"xterm Shift- Ctrl- Alt-F11 F12", "\x1b[23;2~\x1b[24;2~\x1b[23;5~\x1b[24;5~\x1b[23;3~\x1b[24;3~",
       "[135][136][137][138][139][140]"},
      {"xterm Ctrl arrows", "\x1b[1;5D\x1b[1;5C\x1b[1;5A\x1b[1;5B", "[115][116][141][145]"},
      {"xterm Alt arrows", "\x1b[1;3A\x1b[1;3D\x1b[1;3C\x1b[1;3B", "[152][155][157][160]"},
      {"xterm Shift arrows are the arrows", "\x1b[1;2A\x1b[1;2D", "[72][75]"},
      {"xterm Ctrl Home End PgUp PgDn Ins Del", "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~\x1b[2;5~\x1b[3;5~",
       "[119][117][132][118][146][147]"},
      {"xterm Alt Home End PgUp PgDn Ins Del", "\x1b[1;3H\x1b[1;3F\x1b[5;3~\x1b[6;3~\x1b[2;3~\x1b[3;3~",
       "[151][159][153][161][162][163]"},
      {"Alt before Ctrl before Shift; Meta is Alt", "\x1b[15;6~\x1b[15;7~\x1b[1;9A", "[98][108][152]"},
      {"modifiers in SS3 form", "\x1bO5P\x1bO1;2Q\x1bO3C", "[94][85][157]"},
      {"Alt with Enter Bksp Tab = - +", "\x1b\r\x1b\x7f\x1b\x08\x1b\t\x1b=\x1b-\x1b+",
       "[28][14][14][165][131][130][131]"},
      {"Alt with punctuation", "\x1b[\x1b;\x1b,\x1b/", "[26][39][51][53]"},
      {"xterm's modified keys: Alt-Esc, Alt-a, Shift-Tab, Ctrl-a, Esc", "\x1b[27;3;27~\x1b[27;3;97~\x1b[27;2;9~\x1b[27;5;97~\x1b[27;1;27~",
       "[1][30][15]\x01\x1b"},
      {"CSI u keys: Alt-Esc, Shift-Tab, Esc", "\x1b[27;3u\x1b[9;2u\x1b[27u", "[1][15]\x1b"},
      {"Alt with a key the PC has not is dropped", "\x1b\x01\x1b\xc3\xa9q", "q"},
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
  const std::string sequences[] = {"\x1b[15~", "\x1bOP", "\x1b[[A", "\x1b[1;5D", "\x1b[21;5~", "\x1bO1;2Q",
                                   "\x1b\x1b[A", "\xe2\x94\x80"};
  for (const auto& whole : sequences) {
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
      const DecodedKey first = DecodeKey(whole.substr(0, cut), true, KeyDialect{});
      EXPECT_EQ(first.consumed, 0u) << "cut after " << cut << " of " << whole.substr(1);
    }
    const DecodedKey full = DecodeKey(whole, true, KeyDialect{});
    EXPECT_EQ(full.consumed, whole.size()) << whole.substr(1);
    EXPECT_TRUE(full.key.has_value()) << whole.substr(1);
  }
}

TEST(KeyDecoder, ALoneEscIsTheEscKeyOnlyAfterTheDelay) {
  EXPECT_EQ(DecodeKey("\x1b", true, KeyDialect{}).consumed, 0u);
  const DecodedKey late = DecodeKey("\x1b", false, KeyDialect{});
  EXPECT_EQ(late.consumed, 1u);
  EXPECT_EQ(late.key, std::optional<PcKey>(CharKey(27)));
  // ESC and another byte in one burst are never Esc: they are Alt with that
  // key (Alt-Space gives the space, as on the PC), "ESC [" and "ESC O" with
  // nothing after them included.
  EXPECT_EQ(DecodeAll("\x1b\r"), "[28]");
  EXPECT_EQ(DecodeAll("\x1b "), " ");
  EXPECT_EQ(DecodeAll("\x1b["), "[26]");
  EXPECT_EQ(DecodeAll("\x1bO"), "[24]");
  // Esc after the delay, then a key: two keys.
  std::string keys;
  for (const std::string& burst : {std::string("\x1b"), std::string("\r")}) {
    const DecodedKey decoded = DecodeKey(burst, false, KeyDialect{});
    keys += static_cast<char>(decoded.key->ch);
  }
  EXPECT_EQ(keys, "\x1b\r");
}

// Esc pressed twice within the delay reaches the decoder as ESC ESC: two
// Escs, whether the bytes came together or one after the other; rxvt's Alt
// with a cursor key still begins the same way.
TEST(KeyDecoder, TwoQuickEscsAreTwoEscs) {
  const SequenceCase cases[] = {
      {"together", "\x1b\x1b", "\x1b\x1b"},
      {"three", "\x1b\x1b\x1b", "\x1b\x1b\x1b"},
      {"then a letter", "\x1b\x1b" "c", "\x1b[46]"},
      {"then Enter", "\x1b\x1b\r", "\x1b[28]"},
      {"rxvt's Alt-Up is not", "\x1b\x1b[A", "[152]"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeAll(c.bytes), c.keys) << c.terminal;
  // The second ESC arriving while the first waits out the delay.
  EXPECT_EQ(DecodeKey("\x1b\x1b", true, KeyDialect{}).consumed, 0u);
  const DecodedKey first = DecodeKey("\x1b\x1b", false, KeyDialect{});
  EXPECT_EQ(first.consumed, 1u);
  EXPECT_EQ(first.key, std::optional<PcKey>(CharKey(27)));
}

// Shift-Tab as each terminal sends it: the Linux console's ESC TAB is
// Alt-Tab on a terminal that sends ESC [ Z.
TEST(KeyDecoder, ShiftTabIsWhatTheTerminalSendsForIt) {
  const KeyDialect xterm{true, ""};
  const KeyDialect linuxConsole{true, "\x1b\t"};
  const struct {
    const char* terminal;
    const KeyDialect& dialect;
    std::string bytes;
    std::string keys;
  } cases[] = {
      {"xterm Shift-Tab", xterm, "\x1b[Z", "[15]"},
      {"xterm Alt-Tab", xterm, "\x1b\t", "[165]"},
      {"Linux console Shift-Tab", linuxConsole, "\x1b\t", "[15]"},
      {"Linux console Shift-Tab twice, then Tab", linuxConsole, "\x1b\t\x1b\t\t", "[15][15]\t"},
      {"Linux console ESC [ Z", linuxConsole, "\x1b[Z", "[15]"},
      {"Linux console Esc alone", linuxConsole, "\x1b", "\x1b"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeAll(c.bytes, c.dialect), c.keys) << c.terminal;
  EXPECT_EQ(DecodeKey("\x1b", true, linuxConsole).consumed, 0u);
}

TEST(KeyDecoder, AltLetterIsNotEscThenTheLetter) {
  const DecodedKey alt = DecodeKey("\x1b" "a", true, KeyDialect{});
  EXPECT_EQ(alt.consumed, 2u);
  EXPECT_EQ(alt.key, std::optional<PcKey>(ExtendedKey(30)));
  // Alt-O followed at once by another key is not taken for ESC O.
  EXPECT_EQ(DecodeAll("\x1bOz"), "[24]z");
}

TEST(KeyDecoder, WithoutUtf8HighBytesAreDropped) {
  EXPECT_EQ(DecodeAll("x\xc3\xa9y", KeyDialect{false, ""}), "xy");
}

}  // namespace
