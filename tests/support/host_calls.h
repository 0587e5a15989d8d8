// The read and write calls that this process has made, as the kernel counts
// them in /proc/self/io, for the tests and benchmarks that promise how
// often a file is touched.
#pragma once

#include <fstream>
#include <ostream>
#include <string>

struct HostCalls {
  long long reads = -1;  // -1 where the kernel does not tell
  long long writes = -1;
  bool operator==(const HostCalls&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const HostCalls& calls) {
  return out << calls.reads << " reads, " << calls.writes << " writes";
}

inline HostCalls HostCallsSoFar() {
  HostCalls calls;
  std::ifstream in("/proc/self/io");
  std::string key;
  long long value;
  while (in >> key >> value) {
    if (key == "syscr:") calls.reads = value;
    if (key == "syscw:") calls.writes = value;
  }
  return calls;
}
