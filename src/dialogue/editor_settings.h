// The editor's start-up settings and the installation facts that the
// summary shows: one record for the whole installer run.
#pragma once

#include <cstdint>
#include <string>

struct EditorSettingsRecord {
  // Editor start-up settings.
  bool CodeTranslation = true;
  char SortOrder = 'C';  // C columns, R rows, P picked
  bool AcceleratorOff = false;
  bool SafeguardOverride = false;
  std::int16_t AcceleratorSpeed = 0;  // 1 slow, 2 medium, 3 fast; 0 none chosen
  bool SpeedPermanent = true;
  bool StartInInsert = false;
  bool AutoIndent = true;
  std::int16_t TabSize = 8;
  bool SmartTabs = true;
  bool WordWrap = false;
  std::int16_t WrapColumn = 78;
  bool Squeeze = true;
  bool ForceMono = false;
  bool ForceColor = false;
  bool ForceEgaVga = false;
  bool MouseSupport = true;
  std::string PrinterPort = "LPT1";  // at most 5 characters
  std::int16_t SpellCache = 511;
  bool MemoryManagement = true;
  bool InsertPointSort = true;
  double TextPitch = 1.619;
  double TableTolerance = 1.0;
  bool RestoreFeature = false;
  bool ComPortResets = false;
  bool XSwitch = false;

  // Installation facts.
  std::int16_t AutoLispKind = 0;  // 1 regular AutoLISP, 2 extended or 386; 0 until asked
  bool UseBatchFile = false;
  bool PlotterNone = false;
  bool AcadPgpStatus = true;
  bool AcadLspStatus = true;
  bool RemoveOldFunctions = true;
};

extern EditorSettingsRecord EditorSettings;
void ResetEditorSettings();

// Whether the editor runs its typematic rate accelerator.
bool AcceleratorActive(const EditorSettingsRecord& settings, bool typematicCapable);
