// Directory search by pattern and attribute mask, and the attributes of one
// directory entry.
#include "dos/directory_search.h"

#include <sys/stat.h>

#include "dos/dos_attributes.h"
#include "dos/dos_path.h"
#include "dos/host_directory.h"
#include "dos/io_result.h"

namespace dos {
namespace {

// One field of a search pattern: "*" makes the rest of the field match
// anything; a short field is filled with blanks.
std::string PatternField(const std::string& text, std::size_t width) {
  std::string field;
  for (const char c : text) {
    if (field.size() == width) break;
    if (c == '*') {
      field.append(width - field.size(), '?');
      break;
    }
    field += c;
  }
  field.append(width - field.size(), ' ');
  return field;
}

std::string Fields(const std::string& name) {
  const std::size_t dot = name == "." || name == ".." ? std::string::npos : name.find('.');
  const std::string base = name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  return PatternField(base, 8) + PatternField(extension, 3);
}

bool Matches(const std::string& pattern, const std::string& name) {
  const std::string fields = Fields(name);
  for (std::size_t i = 0; i < 11; ++i)
    if (pattern[i] != '?' && pattern[i] != fields[i]) return false;
  return true;
}

bool MaskAdmits(std::uint8_t mask, std::uint8_t attr) {
  return (attr & (kHidden | kSystem | kDirectory) & ~mask) == 0;
}

// Fills the record with the next entry that matches; the cursor counts the
// two dot entries of a subdirectory before the listing's own entries.
int NextMatch(SearchRec& rec) {
  const std::size_t dots = rec.dotEntries ? 2 : 0;
  const auto& entries = rec.listing->entries;
  while (rec.next < dots + entries.size()) {
    const std::size_t index = rec.next++;
    if (index < dots) {
      const std::string name = index == 0 ? "." : "..";
      if (!MaskAdmits(rec.mask, kDirectory) || !Matches(rec.namePattern, name)) continue;
      rec.Name = name;
      rec.Attr = kDirectory;
      rec.Time = detail::PackDosTime(rec.listing->modified.tv_sec);
      rec.Size = 0;
      return kIoOk;
    }
    const auto& entry = entries[index - dots];
    if (!MaskAdmits(rec.mask, entry.attr) || !Matches(rec.namePattern, entry.dosName)) continue;
    rec.Name = entry.dosName;
    rec.Attr = entry.attr;
    rec.Time = entry.time;
    rec.Size = (entry.attr & kDirectory) ? 0 : entry.size;
    return kIoOk;
  }
  return kNoMoreFiles;
}

}  // namespace

int FindFirst(const std::string& pattern, std::uint8_t attrMask, SearchRec& rec) {
  rec = SearchRec{};
  detail::DosPath path;
  if (detail::ParseDosPath(pattern, path, true) || !path.namesEntry || path.parts.empty() ||
      path.trailingSeparator)
    return kPathNotFound;
  const std::string namePattern = path.parts.back();
  path.parts.pop_back();
  detail::HostTarget directory;
  if (detail::NamesDevice(path) || detail::ResolveHost(path, directory) || !directory.exists ||
      !S_ISDIR(directory.info.st_mode))
    return kPathNotFound;
  rec.listing = detail::SnapshotOf(directory.hostPath);
  if (!rec.listing) return kPathNotFound;
  rec.namePattern = Fields(namePattern);
  rec.mask = attrMask;
  rec.dotEntries = !path.parts.empty();
  return NextMatch(rec);
}

int FindNext(SearchRec& rec) {
  if (!rec.listing) return kNoMoreFiles;
  return NextMatch(rec);
}

int GetFileAttributes(const std::string& path, std::uint8_t& attr) {
  detail::HostTarget target;
  if (const int error = detail::ResolveFile(path, target)) return error;
  if (!target.exists || (!S_ISREG(target.info.st_mode) && !S_ISDIR(target.info.st_mode)))
    return kFileNotFound;
  attr = detail::HostAttributes(target.hostPath, target.info);
  return kIoOk;
}

int SetFileAttributes(const std::string& path, std::uint8_t attr) {
  detail::HostTarget target;
  if (const int error = detail::ResolveFile(path, target)) return error;
  if (!target.exists) return kFileNotFound;
  const int error = detail::SetHostAttributes(target.hostPath, target.info, attr);
  detail::ForgetSnapshot(target.hostDir);
  return error;
}

}  // namespace dos
