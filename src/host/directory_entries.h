// Reading the entries of an open directory straight as the kernel gives
// them, and telling what each entry is: a directory, a regular file, or a
// link that the link rule lets the program follow to one of those. Touches
// nothing shared but the roots, which it reads, so another thread may call
// it while no root is opened.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <memory>

namespace host {

// Calls visit for each entry of an open directory but "." and "..", with
// the entry's name and its type as the directory gives it (a DT_ value).
// Stops at the end, or where the directory can no longer be read.
void ForEachEntry(int dirFd, const std::function<void(const char* name, unsigned char type)>& visit);

// What an entry leads to, from its type, looked at where the type does not
// tell (a link, followed by the rule, or an unknown type). False for what
// is neither a directory nor a regular file, and for a link that leads
// nowhere or out of its root.
struct EntryKind {
  bool directory = false;
  bool link = false;
  std::unique_ptr<struct stat> info;  // when it was looked at
};
bool TakeEntryKind(int dirFd, const char* name, unsigned char type, EntryKind& kind);

}  // namespace host
