// The colour configurator's run record.
#include "colorcfg/color_run.h"

#include "colorcfg/editor_colors.h"

ColorRunRecord ColorRun;

void ResetColorRun() {
  ColorRun = ColorRunRecord{};
  RestoreDefaultColors();
}
