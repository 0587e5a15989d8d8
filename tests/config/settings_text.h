// The settings record as one line of text, so that a test compares every
// field at once and a failure shows which field differs.
#pragma once

#include <sstream>
#include <string>

#include "common/number_text.h"
#include "dialogue/editor_settings.h"

inline std::string SettingsText(const EditorSettingsRecord& s) {
  std::ostringstream out;
  out << "T" << s.CodeTranslation << " O" << s.SortOrder << " Off" << s.AcceleratorOff
      << " Ovr" << s.SafeguardOverride << " Spd" << s.AcceleratorSpeed << " Perm"
      << s.SpeedPermanent << " Ins" << s.StartInInsert << " AI" << s.AutoIndent << " Tab"
      << s.TabSize << " Smart" << s.SmartTabs << " WW" << s.WordWrap << " Col" << s.WrapColumn
      << " Sq" << s.Squeeze << " D" << s.ForceMono << s.ForceColor << s.ForceEgaVga << " Mouse"
      << s.MouseSupport << " P[" << s.PrinterPort << "] B" << s.SpellCache << " MM"
      << s.MemoryManagement << " IPS" << s.InsertPointSort << " Pitch"
      << RealText(s.TextPitch, 6) << " Tol" << RealText(s.TableTolerance, 6) << " R"
      << s.RestoreFeature << " C" << s.ComPortResets << " X" << s.XSwitch << " Kind"
      << s.AutoLispKind << " Batch" << s.UseBatchFile << " PN" << s.PlotterNone << " Pgp"
      << s.AcadPgpStatus << " Lsp" << s.AcadLspStatus << " Rm" << s.RemoveOldFunctions;
  return out.str();
}
