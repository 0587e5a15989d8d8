// PC text attributes as terminal colours (SGR sequences). Internal to the
// console.
#pragma once

#include <cstdint>
#include <string>

namespace crt {

enum class AttributeStyle {
  Colour16,    // 16 colours: bright foregrounds as the bright ANSI colours
  Colour8,     // 8 colours: bright foregrounds as bold
  Monochrome,  // modes 2 and 7, or a terminal without colours
};

// The style for a video mode on a terminal with that many colours.
AttributeStyle StyleFor(int videoMode, int terminalColours);

// The PC's normal attribute, light grey on black.
constexpr std::uint8_t kNormalAttr = 0x07;

// The sequence that sets the terminal to show an attribute, starting from
// the terminal's defaults so that nothing of the previous one remains; the
// normal attribute is the terminal's default colours.
std::string AttributeSgr(std::uint8_t attr, AttributeStyle style);

}  // namespace crt
