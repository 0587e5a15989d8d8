// A calendar date as DOS gives it.
#pragma once

namespace dos {

struct Date {
  int year;   // four digits
  int month;  // 1 to 12
  int day;    // 1 to 31
};

}  // namespace dos
