// The parts of the configurator screen that are drawn once.
#include "colorcfg/configurator_screen.h"

#include <string>

#include "colorcfg/editor_colors.h"
#include "colorcfg/mock_editor.h"
#include "console/screen.h"

namespace {

constexpr std::uint8_t kBarAttr = 0x70;
// Key names in the key help: red on light grey.
constexpr std::uint8_t kKeyNameAttr = 0x74;
constexpr int kTitleRow = 1;
constexpr int kKeyHelpRow = 15;

// The title (46 columns) and a notice (34 columns) fill the bar.
const std::string kTitle =
    std::string(" MORVACFG v4.0   MORVA Color Configuration    ") + "      For AutoCAD R9 to R12 on DOS";

// The marker 01 hex switches between the bar's attribute and the key names'
// and takes no column: [-][<-]Color[->][+]  [^]Move[v]  [F5]Restore defaults
// [F10]Save/Exit  [Esc]Abort, with a trailing blank, 80 columns.
const std::string kKeyHelp =
    "[\x01-\x01][\x01\x1B\x01]Color[\x01\x1A\x01][\x01+\x01]  [\x01\x18\x01]Move[\x01\x19\x01]  "
    "[\x01" "F5\x01]Restore defaults  [\x01" "F10\x01]Save/Exit  [\x01" "Esc\x01]Abort ";

}  // namespace

void DrawItemList() {
  for (int item = 1; item <= kColorItemCount; ++item)
    crt::WriteAt(kFirstItemRow + item - 1, kItemColumn, ItemLabel(item), kLabelAttr);
}

void DrawConfiguratorScreen() {
  crt::WriteAt(kTitleRow, 1, kTitle, kBarAttr);
  DrawMockEditor();
  DrawItemList();
  crt::WriteAtSwitched(kKeyHelpRow, 1, kKeyHelp, kBarAttr, kKeyNameAttr);
}
