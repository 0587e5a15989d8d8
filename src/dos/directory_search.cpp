// Directory search by pattern and attribute mask, and the attributes of one
// directory entry.
#include "dos/directory_search.h"

#include <sys/stat.h>

#include <string_view>

#include "changes/drive_changes.h"
#include "dos/directory_snapshot.h"
#include "dos/dos_attributes.h"
#include "dos/dos_changes.h"
#include "dos/dos_path.h"
#include "dos/io_result.h"
#include "dos/searched_path.h"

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

// The eleven characters of a pattern's name and extension fields.
std::string Fields(const std::string& pattern) {
  const std::size_t dot = pattern.find('.');
  const std::string base = pattern.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : pattern.substr(dot + 1);
  return PatternField(base, 8) + PatternField(extension, 3);
}

// One field of a name against the same field of a pattern, the name's
// field filled with blanks.
bool FieldMatches(const char* pattern, std::string_view field, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    const char c = i < field.size() ? field[i] : ' ';
    if (pattern[i] != '?' && pattern[i] != c) return false;
  }
  return true;
}

// Compares field by field without making the name's fields: a walk matches
// every entry of every directory.
bool Matches(const std::string& pattern, const std::string& name) {
  const std::string_view text = name;
  const std::size_t dot = name == "." || name == ".." ? std::string::npos : text.find('.');
  const std::string_view base = text.substr(0, dot);
  const std::string_view extension =
      dot == std::string::npos ? std::string_view() : text.substr(dot + 1);
  return FieldMatches(pattern.data(), base, 8) && FieldMatches(pattern.data() + 8, extension, 3);
}

// Hidden and system entries need their bit in the mask, directories theirs.
// The attributes are read from the host only where the mask leaves a
// question open.
bool MaskAdmits(std::uint8_t mask, const DirectoryListing& listing,
                const DirectoryListing::Entry& entry) {
  if (entry.directory && !(mask & kDirectory)) return false;
  constexpr std::uint8_t kHiddenOrSystem = kHidden | kSystem;
  if ((mask & kHiddenOrSystem) == kHiddenOrSystem) return true;
  return (detail::EntryAttr(listing, entry) & kHiddenOrSystem & ~mask) == 0;
}

std::size_t DotCount(const SearchRec& rec) { return rec.dotEntries ? 2 : 0; }

// The entry last found, or null for a dot entry.
const DirectoryListing::Entry* Found(const SearchRec& rec) {
  const std::size_t dots = DotCount(rec);
  if (!rec.listing || rec.next <= dots) return nullptr;
  return &rec.listing->entries[rec.next - 1 - dots];
}

// Fills the record with the next entry that matches; the cursor counts the
// two dot entries of a subdirectory before the listing's own entries.
int NextMatch(SearchRec& rec) {
  const std::size_t dots = DotCount(rec);
  const auto& entries = rec.listing->entries;
  while (rec.next < dots + entries.size()) {
    const std::size_t index = rec.next++;
    if (index < dots) {
      const std::string name = index == 0 ? "." : "..";
      if (!(rec.mask & kDirectory) || !Matches(rec.namePattern, name)) continue;
      rec.Name = name;
      return kIoOk;
    }
    const auto& entry = entries[index - dots];
    if (!Matches(rec.namePattern, entry.dosName) || !MaskAdmits(rec.mask, *rec.listing, entry))
      continue;
    rec.Name = entry.dosName;
    return kIoOk;
  }
  return kNoMoreFiles;
}

}  // namespace

int FindFirst(const std::string& pattern, std::uint8_t attrMask, SearchRec& rec) {
  rec = SearchRec{};
  std::string namePattern;
  rec.listing = detail::SearchedListing(pattern, namePattern, rec.dotEntries);
  if (!rec.listing) return kPathNotFound;
  rec.namePattern = Fields(namePattern);
  rec.mask = attrMask;
  return NextMatch(rec);
}

bool SearchRec::IsDirectory() const {
  const DirectoryListing::Entry* entry = Found(*this);
  return entry ? entry->directory : listing != nullptr;
}

std::uint8_t SearchRec::Attr() const {
  const DirectoryListing::Entry* entry = Found(*this);
  return entry ? detail::EntryAttr(*listing, *entry) : std::uint8_t{kDirectory};
}

std::uint32_t SearchRec::Time() const {
  const DirectoryListing::Entry* entry = Found(*this);
  if (entry) return detail::EntryTime(*listing, *entry);
  return listing ? detail::PackDosTime(listing->modified.tv_sec) : 0;
}

std::int32_t SearchRec::Size() const {
  const DirectoryListing::Entry* entry = Found(*this);
  return entry ? detail::EntrySize(*listing, *entry) : 0;
}

bool SearchRec::Identity(EntryIdentity& identity) const {
  const DirectoryListing::Entry* entry = Found(*this);
  host::Identity host;
  if (!entry || !detail::EntryIdentity(*listing, *entry, host)) return false;
  identity = {static_cast<std::uint64_t>(host.device), static_cast<std::uint64_t>(host.inode)};
  return true;
}

int FindNext(SearchRec& rec) {
  if (!rec.listing) return kNoMoreFiles;
  return NextMatch(rec);
}

int GetFileAttributes(const std::string& path, std::uint8_t& attr) {
  host::Target target;
  if (const int error = detail::ResolveFile(path, target)) return error;
  if (!target.exists || (!S_ISREG(target.info.st_mode) && !S_ISDIR(target.info.st_mode)))
    return kFileNotFound;
  const host::Place& real = target.Real();
  attr = detail::HostAttributes(real.dir.Get(), real.name, target.info);
  return kIoOk;
}

int SetFileAttributes(const std::string& path, std::uint8_t attr) {
  host::Target target;
  detail::DosPath parsed;
  if (const int error = detail::ResolveFile(path, target, &parsed)) return error;
  if (!target.exists) return kFileNotFound;
  if (const int error = detail::MediumWriteError(parsed.drive)) return error;
  const changes::ChangedName name = detail::ChangeOf(parsed, target);
  int error = detail::BeginDosChange(name, target);
  const host::Place& real = target.Real();
  if (!error) error = detail::SetHostAttributes(real.dir.Get(), real.name, target.info, attr);
  detail::ForgetSnapshot(target.place.dir.Get());
  changes::EndChange(name);
  return error;
}

}  // namespace dos
