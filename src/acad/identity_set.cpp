// A compact set of host identities.
#include "acad/identity_set.h"

#include <limits>

namespace {

// Spreads an inode's bits over the whole word (the finaliser of
// SplitMix64): inodes come in runs, and the slot and segment are taken from
// the low and the high bits.
std::uint64_t Mix(std::uint64_t value) {
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

}  // namespace

template <class Slot>
bool IdentitySet::Inodes<Slot>::Insert(Slot inode) {
  const std::uint64_t hash = Mix(inode);
  Segment& segment = segments_[hash >> (64 - kSegmentBits)];
  // At most three quarters full, so that a probe ends soon.
  if ((segment.count + 1) * 4 > segment.slots.size() * 3) Grow(segment);
  const std::size_t mask = segment.slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    if (segment.slots[at] == inode) return false;
    if (segment.slots[at] == 0) {
      segment.slots[at] = inode;
      ++segment.count;
      return true;
    }
  }
}

template <class Slot>
void IdentitySet::Inodes<Slot>::Grow(Segment& segment) {
  std::vector<Slot> old = std::move(segment.slots);
  segment.slots.assign(old.empty() ? 16 : 2 * old.size(), 0);
  const std::size_t mask = segment.slots.size() - 1;
  for (const Slot inode : old) {
    if (inode == 0) continue;
    std::size_t at = Mix(inode) & mask;
    while (segment.slots[at] != 0) at = (at + 1) & mask;
    segment.slots[at] = inode;
  }
}

bool IdentitySet::Insert(const dos::EntryIdentity& identity) {
  Device* device = nullptr;
  for (Device& known : devices_)
    if (known.device == identity.device) device = &known;
  if (!device) {
    devices_.emplace_back();
    device = &devices_.back();
    device->device = identity.device;
  }
  if (identity.inode == 0) {
    const bool first = !device->zero;
    device->zero = true;
    return first;
  }
  if (identity.inode <= std::numeric_limits<std::uint32_t>::max())
    return device->narrow.Insert(static_cast<std::uint32_t>(identity.inode));
  return device->wide.Insert(identity.inode);
}
