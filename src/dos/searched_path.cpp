// The directories a walk of searches is in, from a drive's root down to the
// one searched last, each with its snapshot; and the full way of finding a
// searched directory when the walk's path does not lead to it.
#include "dos/searched_path.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <vector>

#include "dos/dos_names.h"
#include "dos/dos_path.h"
#include "host/place.h"
#include "host/substitution.h"

namespace dos::detail {
namespace {

using Clock = std::chrono::steady_clock;

// A drive search makes four searches in each directory it visits, within
// microseconds. A search of the directory searched last, made within this
// time of that search's look at the host and with no change by the layer in
// between, takes the same snapshot without asking the host again: its result
// is the one it would have given that much earlier. Any later search looks
// at the host.
constexpr auto kSameVisit = std::chrono::milliseconds(10);

struct SearchedDirectory {
  std::string text;  // as the patterns spell it, with its drive: "C:\ACAD\"
  std::size_t dosLength = 0;  // of its DOS form without a root's backslash: "C:\ACAD" 7, "C:" 2
  std::shared_ptr<const DirectoryListing> listing;
  Clock::time_point lookedAt;
};

bool IsSubdirectory(const SearchedDirectory& directory) { return directory.dosLength > 2; }

// Each directory a subdirectory of the one before it, the one searched last
// at the end. Forgotten whenever the layer changes anything.
struct SearchedPath {
  std::vector<SearchedDirectory> directories;
  std::size_t layerChanges = 0;
};

SearchedPath& Path() {
  static SearchedPath path;
  return path;
}

// A pattern that names its drive and starts from the root ("C:\ACAD\*.*")
// tells by its text alone which directory it searches: the text up to its
// last separator. Empty for any other pattern.
std::string AbsoluteDirectoryText(const std::string& pattern) {
  if (pattern.size() < 4 || pattern[1] != ':' || (pattern[2] != '\\' && pattern[2] != '/')) return "";
  return pattern.substr(0, pattern.find_last_of("\\/") + 1);
}

// The DOS name a component stands for; empty for "." and "..", which lead
// elsewhere, and for what is no name.
std::string PlainName(const std::string& component, bool wildcards) {
  if (component == "." || component == "..") return "";
  return CutToDosName(component, wildcards);
}

// The directory along the walk's path: the last one again, or a
// subdirectory of it, by the host spelling its snapshot holds.
std::shared_ptr<const DirectoryListing> AlongThePath(const std::string& text, Clock::time_point now) {
  auto& directories = Path().directories;
  // Only the directories whose text begins the one asked for are on its way.
  while (!directories.empty() && text.rfind(directories.back().text, 0) != 0) directories.pop_back();
  if (directories.empty()) return nullptr;
  SearchedDirectory& last = directories.back();
  if (last.text == text) {
    if (now - last.lookedAt < kSameVisit) return last.listing;
    // A later search looks at the host again by the path's names: the
    // directory the walk holds open may have been renamed or replaced since.
    directories.pop_back();
    return nullptr;
  }
  const std::string rest = text.substr(last.text.size());  // "SUPPORT\"
  if (rest.find_first_of("\\/") + 1 != rest.size()) return nullptr;
  const std::string name = PlainName(rest.substr(0, rest.size() - 1), false);
  // A directory deeper than a DOS path can name cannot be searched, nor one
  // named like a device, which DOS finds in its place.
  const std::size_t dosLength = last.dosLength + 1 + name.size();
  if (name.empty() || dosLength > kMaxDirectoryForm || IsDeviceName(name)) return nullptr;
  const DirectoryListing::Entry* entry = ListingEntry(*last.listing, name);
  if (!entry || !entry->directory) return nullptr;
  auto listing = SubdirectoryListing(*last.listing, *entry);
  if (listing) directories.push_back({text, dosLength, listing, now});
  return listing;
}

// The full way: the path parsed, and the directory found by asking the
// host at every step.
std::shared_ptr<const DirectoryListing> ByItsPath(const std::string& pattern, std::string& name,
                                                  std::size_t& dosLength) {
  DosPath path;
  if (ParseDosPath(pattern, path, true) || !path.namesEntry || path.parts.empty() ||
      path.trailingSeparator)
    return nullptr;
  name = path.parts.back();
  path.parts.pop_back();
  dosLength = 2;
  for (const std::string& part : path.parts) dosLength += 1 + part.size();
  host::Target directory;
  if (NamesDevice(path) || ResolveHost(path, directory) || !directory.exists ||
      !S_ISDIR(directory.info.st_mode))
    return nullptr;
  return ListingOf(host::SeenDirectory(host::Fd(host::OpenPlace(directory.Real(), O_RDONLY | O_DIRECTORY)),
                                       O_RDONLY | O_DIRECTORY));
}

}  // namespace

std::shared_ptr<const DirectoryListing> SearchedListing(const std::string& pattern, std::string& name,
                                                        bool& subdirectory) {
  SearchedPath& searched = Path();
  if (searched.layerChanges != LayerChanges()) {
    searched.directories.clear();
    searched.layerChanges = LayerChanges();
  }
  const auto now = Clock::now();
  const std::string text = AbsoluteDirectoryText(pattern);
  if (!text.empty()) {
    name = PlainName(pattern.substr(text.size()), true);
    if (!name.empty()) {
      if (auto listing = AlongThePath(text, now)) {
        subdirectory = IsSubdirectory(searched.directories.back());
        return listing;
      }
    }
  }
  std::size_t dosLength = 0;
  auto listing = ByItsPath(pattern, name, dosLength);
  subdirectory = dosLength > 2;
  if (listing && !text.empty()) searched.directories = {{text, dosLength, listing, now}};
  return listing;
}

}  // namespace dos::detail
