// The ordered walk of a drive on several threads.
//
// Every thread walks depth first. A directory's subdirectories wait in a
// frame on its thread's stack; the thread takes them from the front, and a
// thread that has nothing to do takes one from the back of the shallowest
// frame of another thread (the largest piece of work left) and walks it into
// a task of its own. What a task finds is kept as records in the walk's
// order; the frame's owner, when it has taken its last subdirectory, adds a
// splice of the tasks taken from its back, in their order. The program's
// thread tells the joiner at once what it walks itself and replays the
// tasks at their splices, so the joiner hears everything in the order of
// the walk on one thread.
//
// Only the joiner knows what the walk has met before. A directory met again
// can only be reached through a link, or the host would not be a tree: so no
// other thread follows links to directories (the joiner walks them itself,
// at their place), and when the joiner finds that a directory another
// thread walked was met before, everything below it was met before too, or
// lay too deep for DOS where it was met, and is dropped with it, as a walk on
// one thread would never have entered it.
#include "acad/parallel_walk.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "console/deadly_signals.h"
#include "dos/directory_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

// How often the program's thread lets the joiner look at the keyboard while
// it waits for another thread or walks a piece of another thread's work.
constexpr auto kPollEvery = std::chrono::milliseconds(5);
// How long a thread with nothing to do waits before it looks again.
constexpr auto kIdlePause = std::chrono::microseconds(50);

constexpr char kAcadLsp[] = "ACAD.LSP";
constexpr char kAcadPgp[] = "ACAD.PGP";
constexpr char kMorvaLsp[] = "MORVA.LSP";

struct Task;
using TaskList = std::vector<std::shared_ptr<Task>>;

// What a task found, packed one record after another in blocks, a few
// bytes for each directory: a task may walk a large part of the drive
// before the program's thread replays it. The blocks grow from small ones,
// since most tasks are small, and never more than a block is spare.
class RecordStream {
 public:
  void Put(const void* bytes, std::size_t count) {
    const char* from = static_cast<const char*>(bytes);
    while (count > 0) {
      if (blocks_.empty() || used_ == blocks_.back().size) {
        const std::size_t size = blocks_.empty() ? kFirstBlock : std::min(2 * blocks_.back().size, kLargestBlock);
        blocks_.push_back({std::make_unique<char[]>(size), size});
        used_ = 0;
      }
      const std::size_t take = std::min(count, blocks_.back().size - used_);
      std::memcpy(blocks_.back().bytes.get() + used_, from, take);
      used_ += take;
      from += take;
      count -= take;
    }
  }

  // Reads the records back in the order they were put.
  class Reader {
   public:
    explicit Reader(const RecordStream& stream) : stream_(stream) {}
    bool AtEnd() const {
      return block_ == stream_.blocks_.size() ||
             (block_ + 1 == stream_.blocks_.size() && offset_ == stream_.used_);
    }
    void Get(void* bytes, std::size_t count) {
      char* to = static_cast<char*>(bytes);
      while (count > 0) {
        const auto& block = stream_.blocks_[block_];
        const std::size_t end = block_ + 1 == stream_.blocks_.size() ? stream_.used_ : block.size;
        const std::size_t take = std::min(count, end - offset_);
        std::memcpy(to, block.bytes.get() + offset_, take);
        offset_ += take;
        to += take;
        count -= take;
        if (offset_ == block.size) {
          ++block_;
          offset_ = 0;
        }
      }
    }

   private:
    const RecordStream& stream_;
    std::size_t block_ = 0, offset_ = 0;
  };

 private:
  static constexpr std::size_t kFirstBlock = 256;
  static constexpr std::size_t kLargestBlock = 64 * 1024;
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
  };
  std::vector<Block> blocks_;
  std::size_t used_ = 0;  // of the last block
};

// A record is its kind and flags in one byte, then what the kind needs:
//   Enter: the device (unless it is the one of the record before), the
//          inode (both only when the identity is known), the name's length
//          in a byte and the name (an 8.3 name: the path is rebuilt from
//          the task's start);
//   Leave: nothing; Hits: the directory's hits; Link: the name as for Enter;
//   Splice: the index of its tasks in the task's splices.
enum RecordKind : std::uint8_t { kEnter, kLeave, kHits, kLink, kSplice };
constexpr std::uint8_t kKindBits = 0x07;
constexpr std::uint8_t kIdentityKnown = 0x08;
constexpr std::uint8_t kSameDevice = 0x10;

// A piece of the walk that a thread took from another's frame.
struct Task {
  std::string start;  // the directory it starts in ("C:\ACAD\")
  RecordStream records;
  std::vector<TaskList> splices;
  std::atomic<bool> done{false};
};

// A directory's subdirectories waiting to be walked. front and back, and
// the stolen tasks, are the walk's mutex's.
struct Frame {
  dos::DirectoryReader dir;
  std::string here;  // "C:\ACAD\"
  std::size_t dosLength = 0;
  int depth = 0;
  std::vector<dos::ReadEntry> subdirectories;
  std::size_t front = 0, back = 0;
  std::vector<std::pair<std::size_t, std::shared_ptr<Task>>> stolen;
};

// Where a thread's walk goes: to the joiner at once, or into a task.
class Output {
 public:
  virtual ~Output() = default;
  // A subdirectory entered: its path ("C:\ACAD\") and its name.
  virtual bool Enter(const std::string& dir, const std::string& name, bool identityKnown,
                     const dos::EntryIdentity& identity) = 0;
  virtual void Leave() = 0;
  virtual void Hits(const std::string& dir, const DirectoryHits& hits) = 0;
  virtual void Link(const std::string& dir, const std::string& name) = 0;
  virtual void Splice(TaskList tasks) = 0;
};

class TaskOutput : public Output {
 public:
  explicit TaskOutput(Task& task) : task_(task) {}
  bool Enter(const std::string&, const std::string& name, bool identityKnown,
             const dos::EntryIdentity& identity) override {
    const bool sameDevice = identityKnown && deviceKnown_ && identity.device == device_;
    Kind(kEnter | (identityKnown ? kIdentityKnown : 0) | (sameDevice ? kSameDevice : 0));
    if (identityKnown && !sameDevice) {
      task_.records.Put(&identity.device, sizeof identity.device);
      device_ = identity.device;
      deviceKnown_ = true;
    }
    if (identityKnown) task_.records.Put(&identity.inode, sizeof identity.inode);
    Name(name);
    return true;
  }
  void Leave() override { Kind(kLeave); }
  void Hits(const std::string&, const DirectoryHits& hits) override {
    Kind(kHits);
    task_.records.Put(&hits, sizeof hits);
  }
  void Link(const std::string&, const std::string& name) override {
    Kind(kLink);
    Name(name);
  }
  void Splice(TaskList tasks) override {
    Kind(kSplice);
    const auto index = static_cast<std::uint32_t>(task_.splices.size());
    task_.records.Put(&index, sizeof index);
    task_.splices.push_back(std::move(tasks));
  }

 private:
  void Kind(int kind) {
    const auto byte = static_cast<std::uint8_t>(kind);
    task_.records.Put(&byte, 1);
  }
  void Name(const std::string& name) {
    const auto length = static_cast<std::uint8_t>(name.size());
    task_.records.Put(&length, 1);
    task_.records.Put(name.data(), length);
  }
  Task& task_;
  std::uint64_t device_ = 0;
  bool deviceKnown_ = false;
};

// Ends another thread's walk when the program's thread no longer wants it.
struct Stopped {};

class ParallelWalk {
 public:
  ParallelWalk(int threads, WalkJoiner& joiner) : stacks_(threads), joiner_(joiner) {}

  // Starts the other threads; they stop and are joined by the destructor,
  // whichever way the walk ends. A thread the system will not give leaves
  // the walk to those it has, the program's own at least.
  void StartHelpers() {
    // The helpers start with every signal blocked and keep it so: a signal
    // that ends the program is always taken by the program's own thread,
    // whose handler gives the terminal back.
    const crt::SignalsBlocked blocked;
    try {
      for (int self = 1; self < static_cast<int>(stacks_.size()); ++self)
        helpers_.emplace_back([this, self] { Help(self); });
    } catch (const std::system_error&) {
    }
  }
  ~ParallelWalk() {
    stop_ = true;
    for (std::thread& helper : helpers_) helper.join();
  }

  void WalkRoot(const dos::DirectoryReader& root, char letter);

 private:
  class JoinerOutput;

  void Help(int self);
  bool StealAndWalk(int self);
  void WalkContents(int self, const dos::DirectoryReader& dir, const std::string& here,
                    std::size_t dosLength, int depth, Output& out);
  void WalkSubdirectory(int self, const dos::DirectoryReader& parent, const std::string& here,
                        std::size_t dosLength, int depth, const dos::ReadEntry& entry, Output& out);
  void JoinTasks(const TaskList& tasks);
  void Replay(const Task& task);
  void WaitFor(const Task& task);
  void PollNow();
  void PollSometimes();

  std::mutex mutex_;
  std::vector<std::vector<Frame*>> stacks_;  // each thread's frames, the mutex's
  std::vector<std::thread> helpers_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
  std::exception_ptr failure_;  // the mutex's
  WalkJoiner& joiner_;
  Clock::time_point lastPoll_ = Clock::now();
};

// The program's thread tells the joiner what it walks itself at once.
class ParallelWalk::JoinerOutput : public Output {
 public:
  explicit JoinerOutput(ParallelWalk& walk) : walk_(walk) {}
  bool Enter(const std::string& dir, const std::string&, bool identityKnown,
             const dos::EntryIdentity& identity) override {
    return walk_.joiner_.Enter(dir, identityKnown, identity);
  }
  void Leave() override {}
  void Hits(const std::string& dir, const DirectoryHits& hits) override { walk_.joiner_.Hits(dir, hits); }
  void Link(const std::string& dir, const std::string& name) override { walk_.joiner_.Link(dir, name); }
  void Splice(TaskList tasks) override { walk_.JoinTasks(tasks); }

 private:
  ParallelWalk& walk_;
};

// The files of a directory that the search looks for; the list is sorted by
// name.
DirectoryHits FindHits(const dos::DirectoryReader& dir, const std::vector<dos::ReadEntry>& entries) {
  DirectoryHits hits;
  auto find = [&](const char* name) -> const dos::ReadEntry* {
    const auto found = std::lower_bound(entries.begin(), entries.end(), name,
                                        [](const dos::ReadEntry& entry, const char* wanted) {
                                          return entry.name < wanted;
                                        });
    return found != entries.end() && found->name == name ? &*found : nullptr;
  };
  if (const dos::ReadEntry* entry = find(kAcadLsp)) {
    hits.acadLsp = true;
    hits.acadLspKnown = dir.Identity(*entry, hits.acadLspIdentity);
  }
  if (const dos::ReadEntry* entry = find(kAcadPgp)) {
    hits.acadPgp = true;
    hits.acadPgpKnown = dir.Identity(*entry, hits.acadPgpIdentity);
  }
  hits.morvaLsp = find(kMorvaLsp) != nullptr;
  return hits;
}

void ParallelWalk::WalkRoot(const dos::DirectoryReader& root, char letter) {
  JoinerOutput out(*this);
  const std::string here = std::string(1, letter) + ":\\";
  WalkContents(0, root, here, 2, 0, out);
}

void ParallelWalk::WalkContents(int self, const dos::DirectoryReader& dir, const std::string& here,
                                std::size_t dosLength, int depth, Output& out) {
  std::vector<dos::ReadEntry> entries;
  if (!dir.List(entries)) return;
  const DirectoryHits hits = FindHits(dir, entries);
  if (hits.acadLsp || hits.acadPgp || hits.morvaLsp) out.Hits(here, hits);

  Frame frame;
  for (dos::ReadEntry& entry : entries)
    if (entry.directory) frame.subdirectories.push_back(std::move(entry));
  if (frame.subdirectories.empty()) return;
  frame.dir = dir;
  frame.here = here;
  frame.dosLength = dosLength;
  frame.depth = depth;
  frame.back = frame.subdirectories.size();

  // The frame leaves the stack however the walk below it ends, so that no
  // thread takes work from a frame that has gone.
  struct OnStack {
    ParallelWalk& walk;
    int self;
    Frame& frame;
    bool popped = false;
    void Pop() {
      auto& stack = walk.stacks_[self];
      stack.erase(std::find(stack.begin(), stack.end(), &frame));
      popped = true;
    }
    ~OnStack() {
      if (popped) return;
      std::lock_guard lock(walk.mutex_);
      Pop();
    }
  } onStack{*this, self, frame};
  {
    std::lock_guard lock(mutex_);
    stacks_[self].push_back(&frame);
  }
  for (;;) {
    std::size_t index;
    {
      std::lock_guard lock(mutex_);
      if (frame.front == frame.back) {
        onStack.Pop();
        break;
      }
      index = frame.front++;
    }
    WalkSubdirectory(self, frame.dir, here, dosLength, depth, frame.subdirectories[index], out);
  }
  if (frame.stolen.empty()) return;
  // Taken from the back, the last first.
  TaskList tasks;
  for (auto it = frame.stolen.rbegin(); it != frame.stolen.rend(); ++it) tasks.push_back(it->second);
  out.Splice(std::move(tasks));
}

void ParallelWalk::WalkSubdirectory(int self, const dos::DirectoryReader& parent, const std::string& here,
                                    std::size_t dosLength, int depth, const dos::ReadEntry& entry,
                                    Output& out) {
  if (self != 0 && stop_) throw Stopped{};
  if (self == 0) PollSometimes();
  if (entry.link) {
    out.Link(here, entry.name);
    return;
  }
  std::uint8_t attr = 0;
  dos::EntryIdentity identity;
  bool identityKnown = false;
  const dos::DirectoryReader sub = parent.Subdirectory(entry, attr, identity, identityKnown);
  // Only a directory whose attribute is the directory bit alone is entered.
  if (attr != dos::kDirectory) return;
  std::string dir = here + entry.name + '\\';
  const std::size_t subLength = dosLength + 1 + entry.name.size();
  if (!out.Enter(dir, entry.name, identityKnown, identity)) return;
  if (sub.IsOpen() && dos::SearchableDirectory(entry.name, subLength))
    WalkContents(self, sub, dir, subLength, depth + 1, out);
  out.Leave();
}

// Takes the subdirectory at the back of the shallowest frame of another
// thread that has one left, and walks it into a task of that frame.
bool ParallelWalk::StealAndWalk(int self) {
  std::shared_ptr<Task> task;
  dos::DirectoryReader parent;
  std::string here;
  std::size_t dosLength = 0;
  int depth = 0;
  dos::ReadEntry entry;
  {
    std::lock_guard lock(mutex_);
    Frame* victim = nullptr;
    for (int other = 0; other < static_cast<int>(stacks_.size()); ++other) {
      if (other == self) continue;
      for (Frame* frame : stacks_[other]) {
        if (frame->front == frame->back) continue;
        if (!victim || frame->depth < victim->depth) victim = frame;
        break;
      }
    }
    if (!victim) return false;
    const std::size_t index = --victim->back;
    task = std::make_shared<Task>();
    task->start = victim->here;
    victim->stolen.emplace_back(index, task);
    parent = victim->dir;
    here = victim->here;
    dosLength = victim->dosLength;
    depth = victim->depth;
    entry = victim->subdirectories[index];
  }
  TaskOutput out(*task);
  WalkSubdirectory(self, parent, here, dosLength, depth, entry, out);
  task->done.store(true, std::memory_order_release);
  return true;
}

void ParallelWalk::Help(int self) {
  try {
    while (!stop_) {
      if (!StealAndWalk(self)) std::this_thread::sleep_for(kIdlePause);
    }
  } catch (const Stopped&) {
  } catch (...) {
    std::lock_guard lock(mutex_);
    failure_ = std::current_exception();
    failed_ = true;
  }
}

void ParallelWalk::PollNow() {
  lastPoll_ = Clock::now();
  joiner_.Poll();
}

void ParallelWalk::PollSometimes() {
  if (Clock::now() - lastPoll_ >= kPollEvery) PollNow();
}

// Waits for a task, walking pieces of the other threads' work meanwhile.
void ParallelWalk::WaitFor(const Task& task) {
  while (!task.done.load(std::memory_order_acquire)) {
    if (failed_) {
      std::lock_guard lock(mutex_);
      std::rethrow_exception(failure_);
    }
    if (StealAndWalk(0)) continue;
    PollSometimes();
    std::this_thread::sleep_for(kIdlePause);
  }
}

void ParallelWalk::JoinTasks(const TaskList& tasks) {
  for (const auto& task : tasks) {
    WaitFor(*task);
    Replay(*task);
    // What it found has been told: its frame keeps no more than the task.
    task->records = RecordStream{};
    task->splices.clear();
  }
}

void ParallelWalk::Replay(const Task& task) {
  RecordStream::Reader in(task.records);
  // The path of the directory the records stand in, rebuilt from the
  // task's start and the names entered, and where each one entered begins.
  std::string path = task.start;
  std::vector<std::size_t> entered;
  std::uint64_t device = 0;
  std::string name;
  auto readName = [&] {
    std::uint8_t length = 0;
    in.Get(&length, 1);
    name.resize(length);
    in.Get(name.data(), length);
  };
  // Reads the rest of a record whose kind byte has been read, keeping its
  // identity and name.
  dos::EntryIdentity identity;
  DirectoryHits hits;
  std::uint32_t splice = 0;
  auto readRest = [&](std::uint8_t byte) {
    switch (byte & kKindBits) {
      case kEnter:
        if (byte & kIdentityKnown) {
          if (!(byte & kSameDevice)) in.Get(&device, sizeof device);
          in.Get(&identity.inode, sizeof identity.inode);
          identity.device = device;
        }
        readName();
        break;
      case kHits:
        in.Get(&hits, sizeof hits);
        break;
      case kLink:
        readName();
        break;
      case kSplice:
        in.Get(&splice, sizeof splice);
        break;
    }
  };
  while (!in.AtEnd()) {
    std::uint8_t byte = 0;
    in.Get(&byte, 1);
    readRest(byte);
    switch (byte & kKindBits) {
      case kEnter:
        entered.push_back(path.size());
        path += name;
        path += '\\';
        if (!joiner_.Enter(path, (byte & kIdentityKnown) != 0, identity)) {
          // Met before: the directory and everything below it are dropped.
          for (int depth = 1; depth > 0 && !in.AtEnd();) {
            in.Get(&byte, 1);
            readRest(byte);
            if ((byte & kKindBits) == kEnter) ++depth;
            if ((byte & kKindBits) == kLeave) --depth;
          }
          path.resize(entered.back());
          entered.pop_back();
        }
        break;
      case kLeave:
        path.resize(entered.back());
        entered.pop_back();
        break;
      case kHits:
        joiner_.Hits(path, hits);
        break;
      case kLink:
        joiner_.Link(path, name);
        break;
      case kSplice:
        JoinTasks(task.splices[splice]);
        break;
    }
  }
}

}  // namespace

void WalkDriveInParallel(char letter, int threads, WalkJoiner& joiner) {
  const dos::DirectoryReader root = dos::DirectoryReader::DriveRoot(letter);
  if (!root.IsOpen()) return;
  ParallelWalk walk(threads, joiner);
  walk.StartHelpers();
  walk.WalkRoot(root, letter);
}
