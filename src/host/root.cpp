// Roots, resolution beneath them, and the link rule.
#include "host/root.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "host/substitution.h"

namespace host {
namespace {

// As the kernel does, a chain of links ends after this many.
constexpr int kMaxLinkHops = 40;

// Set once openat2 has been refused as unknown (an older kernel, or a
// sandbox that forbids it); every later path is then walked.
bool openat2Missing = false;
bool portable = false;

// The roots that count for the link rule: those someone still holds.
auto& roots = *new std::vector<std::weak_ptr<const Root>>;

// The root whose directory is the identity given; null when none is. Where
// two roots are one directory, the one opened first.
std::shared_ptr<const Root> RootWith(const Identity& identity) {
  for (const auto& weak : roots)
    if (auto root = weak.lock(); root && root->handle && root->identity == identity) return root;
  return nullptr;
}

// Walks up from an open directory to the nearest root at or above it (the
// inner one where roots nest), collecting the identities of the
// directories on the way, the directory itself first. Null when it lies
// under no root.
std::shared_ptr<const Root> RootAbove(int dirFd, std::vector<Identity>& holders) {
  std::shared_ptr<const Root> root;
  WalkUp(dirFd, [&](int, const Identity& identity) {
    holders.push_back(identity);
    return !(root = RootWith(identity));
  });
  return root;
}

bool StartsWithDirectory(const std::string& path, const std::string& dir) {
  if (dir == "/") return true;
  return path.compare(0, dir.size(), dir) == 0 && (path.size() == dir.size() || path[dir.size()] == '/');
}

std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

bool FollowLinkHops(int linkDirFd, const std::string& name, Place& end, struct stat& info, int hops) {
  if (hops >= kMaxLinkHops) return false;
  // Under a substitution a link is followed on the host as it stands, and
  // what it leads to is then seen as resolution sees it.
  const Fd realDir = RealDirectory(linkDirFd);
  const int dirFd = realDir.Get();
  std::vector<Identity> holders;
  const std::shared_ptr<const Root> root = RootAbove(dirFd, holders);
  if (!root) return false;

  char buffer[PATH_MAX];
  const ssize_t length = readlinkat(linkDirFd, name.c_str(), buffer, sizeof buffer);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return false;
  std::string text(buffer, static_cast<std::size_t>(length));

  Fd current;
  if (text[0] == '/') {
    // An absolute link points inside only by the root's own host path; it
    // is then read from the root's handle, never from the host's root.
    if (!StartsWithDirectory(text, root->hostPath)) return false;
    if (root->hostPath != "/") text.erase(0, root->hostPath.size());
    current = Duplicate(root->handle.Get());
  } else {
    current = Duplicate(dirFd);
  }
  if (!current) return false;

  const std::vector<std::string> components = Components(text);
  bool named = false;
  for (std::size_t i = 0; i < components.size() && !named; ++i) {
    const std::string& component = components[i];
    const bool last = i + 1 == components.size();
    if (component == ".") continue;
    if (component == "..") {
      Identity here;
      if (!IdentityOfFd(current.Get(), here) || here == root->identity) return false;
      current = OpenParent(current.Get());
      if (!current) return false;
      continue;
    }
    struct stat step {};
    if (fstatat(current.Get(), component.c_str(), &step, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISLNK(step.st_mode)) {
      Place inner;
      if (!FollowLinkHops(current.Get(), component, inner, step, hops + 1)) return false;
      if (last) {
        end = std::move(inner);
        info = step;
        named = true;
      } else {
        if (!S_ISDIR(step.st_mode)) return false;
        current = Fd(OpenPlace(inner, O_PATH | O_DIRECTORY));
      }
    } else if (last) {
      end.dir = std::move(current);
      end.name = component;
      info = step;
      named = true;
    } else {
      if (!S_ISDIR(step.st_mode)) return false;
      current = Fd(OpenAt(current.Get(), component, O_PATH | O_DIRECTORY));
    }
    if (!named && !current) return false;
  }
  if (!named) {
    // The link ends at a directory named by "." or "..".
    end.dir = std::move(current);
    end.name.clear();
    if (fstat(end.dir.Get(), &info) != 0) return false;
  }
  // A directory that holds the link would make the tree endless.
  if (S_ISDIR(info.st_mode) && std::find(holders.begin(), holders.end(), IdentityOf(info)) != holders.end())
    return false;
  if (!IsAtOrBelow(end.dir.Get(), root->identity)) return false;
  if (!Substituting()) return true;
  end.dir = SeenDirectory(std::move(end.dir), O_PATH | O_DIRECTORY);
  if (end.name.empty()) return fstat(end.dir.Get(), &info) == 0;
  return fstatat(end.dir.Get(), end.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(info.st_mode);
}

}  // namespace

std::shared_ptr<const Root> OpenRoot(const std::string& hostDir) {
  auto root = std::make_shared<Root>();
  char resolved[PATH_MAX];
  root->hostPath = realpath(hostDir.c_str(), resolved) ? resolved : hostDir;
  root->handle = Fd(open(root->hostPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (root->handle) IdentityOfFd(root->handle.Get(), root->identity);
  std::erase_if(roots, [](const auto& weak) { return weak.expired(); });
  roots.push_back(root);
  return root;
}

bool TakeEntry(int dirFd, const std::string& hostName, Target& target) {
  struct stat info {};
  if (fstatat(dirFd, hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISLNK(info.st_mode)) {
    if (!FollowLink(dirFd, hostName, target.linkEnd, info)) return false;
    target.link = true;
  } else {
    target.link = false;
    target.linkEnd = Place{};
  }
  target.place.name = hostName;
  target.info = info;
  return true;
}

bool FollowLink(int dirFd, const std::string& name, Place& end, struct stat& info) {
  return FollowLinkHops(dirFd, name, end, info, 0);
}

Fd OpenRootDirectory(const Root& root) {
  return SeenDirectory(Duplicate(root.handle.Get()), O_PATH | O_DIRECTORY);
}

Fd EnterDirectory(int dirFd, const Target& entry) {
  return SeenDirectory(Fd(entry.link ? OpenPlace(entry.linkEnd, O_PATH | O_DIRECTORY)
                                     : OpenAt(dirFd, entry.place.name, O_PATH | O_DIRECTORY)),
                       O_PATH | O_DIRECTORY);
}

Fd OpenBeneath(const Root& root, const std::vector<std::string>& names, std::size_t count) {
  // Stand-ins are found only one directory at a time.
  if (openat2Missing || portable || Substituting() || count == 0) return Fd();
  std::string relative;
  for (std::size_t k = 0; k < count; ++k) relative += (k ? "/" : "") + names[k];
  struct open_how how {};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  const long fd = syscall(SYS_openat2, root.handle.Get(), relative.c_str(), &how, sizeof how);
  if (fd < 0 && (errno == ENOSYS || errno == EPERM)) openat2Missing = true;
  return Fd(fd < 0 ? -1 : static_cast<int>(fd));
}

bool ResolveRoute(const Root& root, const std::vector<std::string>& names, Target& target) {
  target = Target{};
  if (!root.handle) return false;
  if (names.empty()) {
    target.place.dir = OpenRootDirectory(root);
    target.exists = target.place.dir && fstat(target.place.dir.Get(), &target.info) == 0;
    return static_cast<bool>(target.place.dir);
  }
  const std::size_t count = names.size() - 1;
  Fd dir = OpenBeneath(root, names, count);
  if (!dir) {
    dir = OpenRootDirectory(root);
    for (std::size_t k = 0; k < count && dir; ++k) {
      Target step;
      if (!TakeEntry(dir.Get(), names[k], step) || !S_ISDIR(step.info.st_mode)) return false;
      dir = EnterDirectory(dir.Get(), step);
    }
  }
  if (!dir) return false;
  target.exists = TakeEntry(dir.Get(), names.back(), target);
  if (!target.exists) {
    target.place.name = names.back();
    target.link = false;
    target.linkEnd = Place{};
  }
  target.place.dir = std::move(dir);
  target.route.assign(names.begin(), names.end() - 1);
  return true;
}

bool PortableHostCalls() { return portable; }

void SetPortableHostCalls(bool value) { portable = value; }

}  // namespace host
