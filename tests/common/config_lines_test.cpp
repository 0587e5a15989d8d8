// Which MORVA.CFG lines are colour entries: decided on the part of the line
// that the editor reads.
#include "common/config_lines.h"

#include <gtest/gtest.h>

namespace {

TEST(ConfigLines, ColourEntries) {
  const std::pair<std::string, bool> cases[] = {
      {"/C0101", true},
      {"/E72 /C", true},
      {"/c0101", false},  // only a capital C
      {"/E72", false},
      {"", false},
      {std::string(253, 'x') + "/C", true},   // "/C" ends at character 255
      {std::string(254, 'x') + "/C", false},  // its C is character 256
  };
  for (const auto& [line, colour] : cases)
    EXPECT_EQ(IsColourEntry(line), colour) << line.size() << " characters: " << line.substr(0, 10);
}

}  // namespace
