// The editor settings record: its reset to the defaults and the rule that
// decides whether the typematic rate accelerator runs.
#include "dialogue/editor_settings.h"

EditorSettingsRecord EditorSettings;

void ResetEditorSettings() { EditorSettings = EditorSettingsRecord{}; }

bool AcceleratorActive(const EditorSettingsRecord& settings, bool typematicCapable) {
  // The user's override wins; otherwise only a capable machine runs it, and
  // only while the user has not switched it off.
  return settings.SafeguardOverride || (typematicCapable && !settings.AcceleratorOff);
}
