// The set of identities a drive's walk has met: every identity is new once,
// whatever its device and inode, across the growth of its tables.
#include "acad/identity_set.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

TEST(IdentitySet, EachIdentityIsNewOnce) {
  IdentitySet set;
  std::set<dos::EntryIdentity> model;
  std::mt19937_64 random(33);
  // Inodes in runs, as file systems give them, and scattered; narrow and
  // wide ones, and inode 0, on three devices.
  const std::uint64_t bases[] = {0, 1, 4294967000ull, 4294967296ull, 1ull << 63};
  for (int i = 0; i < 300000; ++i) {
    const std::uint64_t device = random() % 3;
    const std::uint64_t inode = i % 2 ? bases[random() % 5] + random() % 200000 : random() >> (random() % 64);
    const dos::EntryIdentity identity{device, inode};
    ASSERT_EQ(set.Insert(identity), model.insert(identity).second) << device << " " << inode;
  }
}

}  // namespace
