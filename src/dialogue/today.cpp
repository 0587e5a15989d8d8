// Today's date as the installer shows and prints it.
#include "dialogue/today.h"

#include <cstdio>

#include "dos/machine.h"

std::string TodayString() {
  const dos::Date today = dos::Today();
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", today.month % 100, today.day % 100,
                today.year % 100);
  return text;
}
