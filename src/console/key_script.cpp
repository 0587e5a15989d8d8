// The key script parser and the script notation of keys.
#include "console/key_script.h"

#include <cctype>
#include <string_view>

#include "console/cp437.h"
#include "console/screen_start.h"

namespace crt {

namespace {

struct NamedKey {
  std::string name;
  PcKey key;
};

// Every name a script may use. Where two names give the same key, the first
// is the one a recording writes.
const std::vector<NamedKey>& NamedKeys() {
  static const std::vector<NamedKey> names = [] {
    std::vector<NamedKey> list = {
        {"Enter", CharKey(13)},
        {"Esc", CharKey(27)},
        {"Bksp", CharKey(8)},
        {"Tab", CharKey(9)},
        {"Shift-Tab", ExtendedKey(scan::kShiftTab)},
        {"Up", ExtendedKey(scan::kUp)},
        {"Down", ExtendedKey(scan::kDown)},
        {"Left", ExtendedKey(scan::kLeft)},
        {"Right", ExtendedKey(scan::kRight)},
        {"Home", ExtendedKey(scan::kHome)},
        {"End", ExtendedKey(scan::kEnd)},
        {"PgUp", ExtendedKey(scan::kPgUp)},
        {"PgDn", ExtendedKey(scan::kPgDn)},
        {"Ins", ExtendedKey(scan::kIns)},
        {"Del", ExtendedKey(scan::kDel)},
        {"F11", ExtendedKey(scan::kF11)},
        {"F12", ExtendedKey(scan::kF12)},
    };
    for (int n = 1; n <= 10; ++n)
      list.push_back({std::string("F").append(std::to_string(n)),
                      ExtendedKey(static_cast<std::uint8_t>(scan::kF1 + n - 1))});
    for (char letter = 'A'; letter <= 'Z'; ++letter)
      list.push_back({std::string("Ctrl-") + letter, CharKey(static_cast<std::uint8_t>(letter - 'A' + 1))});
    // Ctrl-Break reaches the programs as the same code as Ctrl-C.
    list.push_back({"Break", CharKey(3)});
    for (char letter = 'A'; letter <= 'Z'; ++letter)
      list.push_back({std::string("Alt-") + letter, ExtendedKey(AltLetterScan(letter))});
    for (char digit = '1'; digit <= '9'; ++digit)
      list.push_back({std::string("Alt-") + digit,
                      ExtendedKey(static_cast<std::uint8_t>(scan::kAlt1 + digit - '1'))});
    list.push_back({"Alt-0", ExtendedKey(scan::kAlt1 + 9)});
    return list;
  }();
  return names;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// "<Char-N>" and "<Scan-N>" give any key that has no name of its own.
bool ParseNumberedKey(std::string_view name, PcKey& key) {
  std::string_view number;
  bool extended;
  if (name.size() > 5 && SameName(name.substr(0, 5), "Char-")) {
    extended = false;
  } else if (name.size() > 5 && SameName(name.substr(0, 5), "Scan-")) {
    extended = true;
  } else {
    return false;
  }
  number = name.substr(5);
  if (number.size() > 3) return false;
  int value = 0;
  for (char digit : number) {
    if (digit < '0' || digit > '9') return false;
    value = value * 10 + (digit - '0');
  }
  if (value > 255 || (extended && value == 0)) return false;
  key = extended ? ExtendedKey(static_cast<std::uint8_t>(value)) : CharKey(static_cast<std::uint8_t>(value));
  return true;
}

[[noreturn]] void Fail(int line, int column, const std::string& what) {
  throw StartError("key script line " + std::to_string(line) + ", column " + std::to_string(column) +
                   ": " + what);
}

}  // namespace

void KeyScriptParser::Feed(std::string_view bytes) {
  // What the steps taken so far were made of is not needed again.
  bytes_.erase(0, pos_);
  pos_ = 0;
  bytes_.append(bytes);
}

void KeyScriptParser::EndOfScript() { ended_ = true; }

// The next character in code page 437. A byte that is not UTF-8 is taken as
// a code page 437 character as it stands, so that a script written in the
// DOS code page also plays.
std::uint8_t KeyScriptParser::NextChar() {
  char32_t c;
  int length = DecodeUtf8(bytes_, pos_, c);
  std::uint8_t ch;
  if (length <= 0) {
    ch = static_cast<std::uint8_t>(bytes_[pos_]);
    length = 1;
  } else if (c < 0x80) {
    ch = static_cast<std::uint8_t>(c);
  } else {
    const int mapped = UnicodeToCp437(c);
    if (mapped < 0) Fail(line_, column_, "\"" + bytes_.substr(pos_, length) + "\" is not a code page 437 character");
    ch = static_cast<std::uint8_t>(mapped);
  }
  Advance(length);
  return ch;
}

// Moves on over bytes, keeping the line and column for the messages.
void KeyScriptParser::Advance(std::size_t count) {
  for (std::size_t i = 0; i < count && pos_ < bytes_.size(); ++i) {
    if (bytes_[pos_] == '\n') {
      ++line_;
      column_ = 1;
    } else if ((static_cast<unsigned char>(bytes_[pos_]) & 0xC0) != 0x80) {
      ++column_;
    }
    ++pos_;
  }
}

std::optional<ScriptStep> KeyScriptParser::Next() {
  for (;;) {
    if (pos_ >= bytes_.size()) return std::nullopt;
    const char next = bytes_[pos_];
    if (next == '\r' || next == '\n') {
      Advance(1);
      continue;
    }
    if (next != '<') {
      // A character whose bytes have not all come yet waits for the rest.
      char32_t c;
      if (!ended_ && DecodeUtf8(bytes_, pos_, c) < 0) return std::nullopt;
      return ScriptStep{false, CharKey(NextChar()), {}};
    }
    // Whether a "<" is a "<<" or opens a name is known from what follows
    // it, which may not have come yet.
    if (!ended_ && pos_ + 1 >= bytes_.size()) return std::nullopt;
    if (pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '<') {
      Advance(2);
      return ScriptStep{false, CharKey('<'), {}};
    }
    const std::size_t close = bytes_.find('>', pos_ + 1);
    if (close == std::string::npos) {
      if (!ended_) return std::nullopt;
      Fail(line_, column_, "\"<\" without \">\" (a \"<\" to type is written \"<<\")");
    }
    const int line = line_;
    const int column = column_;
    Advance(1);
    if (bytes_[pos_] == '?') {
      Advance(1);
      std::string text;
      // Line breaks are no part of a check either: a long check may be
      // broken over lines in a script file like everything else.
      while (pos_ < close) {
        if (bytes_[pos_] == '\r' || bytes_[pos_] == '\n') Advance(1);
        else text += static_cast<char>(NextChar());
      }
      Advance(1);
      if (text.empty()) Fail(line, column, "empty screen check <?>");
      return ScriptStep{true, {}, text};
    }
    const std::string name = bytes_.substr(pos_, close - pos_);
    PcKey key{};
    bool known = ParseNumberedKey(name, key);
    for (const NamedKey& named : NamedKeys()) {
      if (known) break;
      if (SameName(named.name, name)) {
        key = named.key;
        known = true;
      }
    }
    if (!known) Fail(line, column, "unknown key <" + name + ">");
    Advance(close + 1 - pos_);
    return ScriptStep{false, key, {}};
  }
}

std::vector<ScriptStep> ParseKeyScript(const std::string& script) {
  KeyScriptParser parser;
  parser.Feed(script);
  parser.EndOfScript();
  std::vector<ScriptStep> steps;
  while (std::optional<ScriptStep> step = parser.Next()) steps.push_back(std::move(*step));
  return steps;
}

std::string KeyNotation(PcKey key) {
  if (key.ch == '<') return "<<";
  if (key.ch >= 0x20 && key.ch < 0x7F) return std::string(1, static_cast<char>(key.ch));
  if (key.ch >= 0x80) return Cp437ToUtf8(key.ch);
  for (const NamedKey& named : NamedKeys())
    if (named.key == key) return "<" + named.name + ">";
  // A NUL typed in a script is a 0 without a scan code; "<Scan-0>" names no
  // key, so it is written as the character it is.
  if (key.ch == 0 && key.scan != 0) return "<Scan-" + std::to_string(key.scan) + ">";
  return "<Char-" + std::to_string(key.ch) + ">";
}

}  // namespace crt
