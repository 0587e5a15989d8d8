// The mock-up of the editor's own screen on rows 3 to 13, columns 1 to 49
// of the configurator screen, drawn in the colours being edited.
#pragma once

#include <cstdint>

// The parts of the editor's screen that the mock-up shows, each drawn in
// one background item and one foreground item.
enum class MockRole {
  BorderText,
  Frame,
  MenuLetter,
  EditorText,
  PromptText,
  Highlight,
  SelectedMenuLetter,
  Margin,
  LightBarText,
  LightBarHighlight,
  LightBarMargin,
  MarkedText,
};

// The attribute of a role from EditorColors: background item * 16 +
// foreground item.
std::uint8_t RoleAttribute(MockRole role);

// Writes rows 3 to 13, columns 1 to 49, every piece in its role's attribute
// as EditorColors now gives it.
void DrawMockEditor();
