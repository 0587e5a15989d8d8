// The lengths of line that the long-line tests run through: around the 255
// characters that a line's decision looks at, and around 64 KiB, where a
// line is held a piece at a time and read from and written to the host.
#pragma once

#include <cstddef>
#include <vector>

inline const std::vector<std::size_t> kLineLengths = {0, 1, 249, 250, 254, 255, 256, 65535, 65536, 65537, 131073};
