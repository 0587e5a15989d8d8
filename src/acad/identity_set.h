// The identities (device and inode) a drive's walk has met, kept in a few
// bytes each: a walk of a million directories remembers them all in a few
// megabytes, where a tree of nodes took some sixty bytes for each.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dos/directory_search.h"

class IdentitySet {
 public:
  // Adds an identity; false when it was met before.
  bool Insert(const dos::EntryIdentity& identity);

 private:
  // The inodes of one device in open-addressed tables, one for those that
  // fit 32 bits (most file systems give no others) and one for the rest;
  // each table in segments that grow one at a time, so that no growth
  // holds twice the whole table.
  template <class Slot>
  class Inodes {
   public:
    bool Insert(Slot inode);

   private:
    static constexpr int kSegmentBits = 6;
    struct Segment {
      std::vector<Slot> slots;  // 0 for a free slot; a power of two of them
      std::size_t count = 0;
    };
    static void Grow(Segment& segment);
    std::array<Segment, 1 << kSegmentBits> segments_;
  };

  struct Device {
    std::uint64_t device = 0;
    Inodes<std::uint32_t> narrow;
    Inodes<std::uint64_t> wide;
    bool zero = false;  // inode 0, which no slot can hold
  };

  std::vector<Device> devices_;
};
