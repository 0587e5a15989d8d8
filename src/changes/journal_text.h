// How the journal spells what it records on its lines: host names and other
// bytes in hexadecimal, so that any byte a name may hold keeps its line
// whole; times as seconds and nanoseconds; a route of host names from a
// drive's root as one field.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace changes {

std::string Hex(const std::string& bytes);
// False for text that is no even run of hexadecimal digits.
bool Unhex(const std::string& text, std::string& bytes);

// "SECONDS NANOSECONDS".
std::string TimeText(const struct timespec& time);

// A route as one field: "/" and the names joined by "/", in hexadecimal.
std::string RouteField(const std::vector<std::string>& route);
// False for a field that is no route.
bool ReadRouteField(const std::string& field, std::vector<std::string>& route);

}  // namespace changes
