// What the colour configurator's run knows besides the colours: where the
// editor lives, the display switches of its MORVA.CFG, the screen as the
// program found it, and the code of a failed save.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "colorcfg/editor_colors.h"
#include "common/answers.h"
#include "console/screen.h"

// The screen unit's state when the program started, put back at its end.
struct StartScreenRecord {
  int videoMode = 3;
  std::uint8_t textAttr = 0x07;
  crt::CursorState cursor{1, 1, 6, 7, false};
  bool checkBreak = true;
};

struct ColorRunRecord {
  // The directory of MORVA.EXE in full and in upper case, ending in a
  // backslash (C:\MORVA\, or C:\ for a root), at most 78 characters.
  std::string EditorDir;
  // EditorDir + "MORVA.CFG".
  std::string ConfigPath;
  // The display switches of MORVA.CFG: lines "/DM", "/DC" and "/DV".
  bool ForceMono = false;
  bool ForceColor = false;
  bool ForceEgaVga = false;
  StartScreenRecord StartScreenState;
  // The code of the step that failed the last save (2 file not found, 3 path
  // not found, 5 access denied, 101 disk full, others for other failures); 0
  // when none failed.
  std::uint16_t LastIoError = 0;
  // Where each item's colour came from: the answers file, or the keys or
  // the colour read, as --write-answers tells it.
  std::array<AnswerFrom, kColorItemCount> ColorAnswers{};
};

extern ColorRunRecord ColorRun;

// The record and the colours back to their start values, so that a test can
// run the program twice in one process.
void ResetColorRun();
