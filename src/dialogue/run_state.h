// The installer's run state: what the main flow fixes at start-up and the
// stages read and write. One record for the run, reset at program start.
#pragma once

#include <cstdint>
#include <string>

#include "console/screen.h"

enum class SetupKind { Installation, Configuration };

// The five attributes of the installer's screen, chosen once from the video
// mode: the colour set in modes 1 and 3, the monochrome set otherwise.
struct ScreenColorSet {
  std::uint8_t TitleAttr;
  std::uint8_t BodyAttr;
  std::uint8_t StatusAttr;
  std::uint8_t SummaryAttr;
  std::uint8_t CaptionAttr;
};

struct RunStateRecord {
  std::string SourceDir;         // drive and directory current at start-up
  int StartDrive = 0;            // 0 for A
  crt::CursorState SavedCursor{1, 1, 6, 7, false};
  std::uint8_t StartAttr = 0x07;
  ScreenColorSet ScreenColors{0x1F, 0x71, 0x1B, 0x31, 0x70};
  SetupKind SetupMode = SetupKind::Installation;
  bool TypematicCapable = false;
  std::string InstallDir;        // the editor's directory
  std::string DictSourceDir;     // where MORVA.DIC is copied from when SourceDir has none
  int MarkedRow = 0;             // the summary line shown marked; 0 for none
  int MarkedColumn = 1;
};

extern RunStateRecord RunState;
void ResetRunState();
