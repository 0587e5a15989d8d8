// Benchmark peer: the least a walk of a drive can ask of the host, to set
// the drive search beside. It lists every directory below the one given on
// as many threads as asked, and asks of each directory no more than a
// correct walk of a DOS drive must: it opens it, reads its identity (which
// keeps the walk a tree where links or bind mounts are not) and its DOS
// marks (a hidden or system directory is not entered), reads its entries
// until none are left, and closes it. It asks, and does not act on the
// answers: the cost is in the asking. With --bare it only opens, lists and
// closes. It keeps no order, maps no names and looks for nothing but the
// three names the search looks for, which it counts.
//
//   listing_floor [--bare] DIRECTORY THREADS
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/fd.h"
#include "host/file_marks.h"

namespace {

// An open directory, closed once the last of its waiting subdirectories
// has been opened.
using SharedDirectory = std::shared_ptr<const host::Fd>;

struct Waiting {
  SharedDirectory parent;
  std::string name;
};

// The subdirectories still to be listed, a stack for each thread: a thread
// takes the last it put (so that few directories stay open and each thread
// keeps to its own part of the tree), and one that has none takes the first
// of another's, the largest piece of work that thread has left.
class WorkList {
 public:
  explicit WorkList(int threads) : stacks_(threads) {}

  void Put(int self, std::vector<Waiting>& found) {
    if (found.empty()) return;
    pending_ += static_cast<long>(found.size());
    Stack& stack = stacks_[self];
    std::lock_guard lock(stack.mutex);
    for (Waiting& item : found) stack.items.push_back(std::move(item));
    found.clear();
  }

  // False when the walk is over: nothing waits and no thread lists.
  bool Take(int self, Waiting& item) {
    for (;;) {
      for (std::size_t i = 0; i < stacks_.size(); ++i) {
        Stack& stack = stacks_[(self + i) % stacks_.size()];
        std::lock_guard lock(stack.mutex);
        if (stack.items.empty()) continue;
        if (i == 0) {
          item = std::move(stack.items.back());
          stack.items.pop_back();
        } else {
          item = std::move(stack.items.front());
          stack.items.pop_front();
        }
        return true;
      }
      if (pending_ == 0) return false;
      std::this_thread::yield();
    }
  }

  // An item taken has been listed, and what it held put.
  void Done() { --pending_; }

 private:
  struct Stack {
    std::mutex mutex;
    std::deque<Waiting> items;
  };
  std::vector<Stack> stacks_;
  std::atomic<long> pending_{0};
};

struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

bool bare = false;
std::atomic<long> hits{0};

bool IsDot(const char* name) { return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])); }

bool IsWanted(const char* name) {
  return !std::strcmp(name, "ACAD.LSP") || !std::strcmp(name, "ACAD.PGP") || !std::strcmp(name, "MORVA.LSP");
}

// Lists one directory; its subdirectories go to found.
void List(const Waiting& item, std::vector<Waiting>& found) {
  const int fd = openat(item.parent->Get(), item.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  const auto dir = std::make_shared<const host::Fd>(fd);
  if (!bare) {
    struct stat info {};
    char marks[128];
    if (fstat(fd, &info) != 0) return;
    fgetxattr(fd, host::kMarksAttribute, marks, sizeof marks);
  }
  alignas(LinuxDirent64) char buffer[32768];
  for (;;) {
    const long length = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (length <= 0) break;
    for (long at = 0; at < length;) {
      const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
      at += entry->d_reclen;
      if (IsDot(entry->d_name)) continue;
      if (entry->d_type == DT_DIR)
        found.push_back({dir, entry->d_name});
      else if (IsWanted(entry->d_name))
        ++hits;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (argc > 1 && std::string(argv[1]) == "--bare") {
    bare = true;
    ++first;
  }
  if (argc - first != 2) {
    std::fprintf(stderr, "usage: listing_floor [--bare] DIRECTORY THREADS\n");
    return 2;
  }
  const int threads = std::atoi(argv[first + 1]);
  const int top = open(argv[first], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (top < 0 || threads < 1) {
    std::perror(argv[first]);
    return 2;
  }
  WorkList work(threads);
  std::vector<Waiting> start = {{std::make_shared<const host::Fd>(top), "."}};
  work.Put(0, start);
  std::vector<std::thread> walkers;
  for (int self = 0; self < threads; ++self)
    walkers.emplace_back([&work, self] {
      Waiting item;
      std::vector<Waiting> found;
      while (work.Take(self, item)) {
        List(item, found);
        item = {};
        work.Put(self, found);
        work.Done();
      }
    });
  for (std::thread& walker : walkers) walker.join();
  std::printf("%ld\n", hits.load());
  return 0;
}
