// Which MORVA.CFG lines are colour entries: decided on the part of the line
// that the editor reads; and the lines each program carries over, whole
// however long.
#include "common/config_lines.h"

#include <gtest/gtest.h>

#include "support/dos_fixture.h"
#include "support/line_lengths.h"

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

using CarryTest = DosTest;

TEST_F(CarryTest, CarriedLinesComeWholeWhateverTheirLength) {
  StartWithC();
  for (const std::size_t n : kLineLengths) {
    SCOPED_TRACE(n);
    const std::string colour = "/C0102" + std::string(n, 'c'), late = std::string(n, 'x') + "/C0203",
                      other(n, 'o'), last = "/E7" + std::string(n, '8');
    tree.Write("c/OLD.CFG", DosLines({colour, late, other, ""}) + last);
    // "/C" ends at character 255 or earlier: a colour entry.
    const bool lateIsColour = n <= 253;
    const struct {
      CarriedLines carried;
      std::vector<std::string> kept;
    } cases[] = {
        {CarriedLines::ColourEntries, lateIsColour ? std::vector<std::string>{colour, late} : std::vector<std::string>{colour}},
        {CarriedLines::OtherLines, n == 0 ? std::vector<std::string>{last}
                                   : lateIsColour ? std::vector<std::string>{other, last}
                                                  : std::vector<std::string>{late, other, last}},
    };
    for (const auto& c : cases) {
      dos::TextFile oldFile, newFile;
      oldFile.Assign("C:\\OLD.CFG");
      oldFile.Reset();
      newFile.Assign("C:\\NEW.CFG");
      newFile.Rewrite();
      CarryConfigLines(oldFile, newFile, c.carried);
      oldFile.Close();
      newFile.Close();
      ASSERT_EQ(dos::IoResult(), dos::kIoOk);
      EXPECT_TRUE(tree.Read("c/NEW.CFG") == DosLines(c.kept));
    }
  }
}

}  // namespace
