// Rendering PC attributes. Foreground in the low nibble (bit 3 bright),
// background in bits 4 to 6, bit 7 blink, as the PC's default blink mode
// has it.
#include "console/attribute_render.h"

namespace crt {

namespace {

// Swap the red and blue bits: the PC and ANSI order them differently.
int AnsiColour(int pcColour) { return ((pcColour & 1) << 2) | (pcColour & 2) | ((pcColour & 4) >> 2); }

// Appends one SGR parameter. Appending the separator and the number one
// after the other, rather than building ";" + number first, also keeps
// g++ 12 at -O3 from a false -Wrestrict warning on the inlined
// concatenation.
void AddParameter(std::string& sgr, int parameter) {
  sgr += ';';
  sgr += std::to_string(parameter);
}

}  // namespace

AttributeStyle StyleFor(int videoMode, int terminalColours) {
  if (videoMode == 2 || videoMode == 7 || terminalColours < 8) return AttributeStyle::Monochrome;
  return terminalColours >= 16 ? AttributeStyle::Colour16 : AttributeStyle::Colour8;
}

std::string AttributeSgr(std::uint8_t attr, AttributeStyle style) {
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  const bool blink = (attr & 0x80) != 0;
  const bool bright = (foreground & 0x08) != 0;
  std::string sgr = "\x1b[0";
  // The PC's normal attribute is the terminal's own colours, so that what a
  // program leaves on the terminal reads well on a light one as on a dark.
  if (attr == kNormalAttr) return sgr + "m";
  if (style == AttributeStyle::Monochrome) {
    // The monochrome adapter's rules: a light-grey background is reverse
    // video, a blue foreground on black is underlined, bright is bold.
    if (bright) sgr += ";1";
    if (background == 0 && (foreground & 7) == 1) sgr += ";4";
    if (blink) sgr += ";5";
    if (background == 7) sgr += ";7";
    return sgr + "m";
  }
  if (style == AttributeStyle::Colour16 && bright) {
    AddParameter(sgr, 90 + AnsiColour(foreground & 7));
  } else {
    if (bright) sgr += ";1";
    AddParameter(sgr, 30 + AnsiColour(foreground & 7));
  }
  AddParameter(sgr, 40 + AnsiColour(background));
  if (blink) sgr += ";5";
  return sgr + "m";
}

}  // namespace crt
