// Programs run as a user who is not root, while the test itself runs as
// root: the test makes a world, gives it to the user (root keeping the
// files it means to be root's), and runs the program under the user's
// identity. Where the test does not run as root, or the user cannot reach
// the program, the test skips itself and says why; the test command also
// runs the test programs whole as that user (scripts/test).
#pragma once

#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <cerrno>

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "support/process_run.h"

// The user the tests run programs as: nobody.
struct OtherUser {
  uid_t uid = 65534;
  gid_t gid = 65534;
};

inline std::optional<OtherUser> FindOtherUser() {
  if (geteuid() != 0) return std::nullopt;
  const passwd* entry = getpwnam("nobody");
  if (!entry) return std::nullopt;
  return OtherUser{entry->pw_uid, entry->pw_gid};
}

// Gives one entry, a link itself rather than what it names, to an owner.
inline void GiveEntryTo(const fs::path& path, uid_t uid, gid_t gid) {
  if (lchown(path.c_str(), uid, gid) != 0)
    throw std::system_error(errno, std::generic_category(), "lchown " + path.string());
}

// Gives everything below a folder, the folder too, to the user.
inline void GiveTo(const OtherUser& user, const fs::path& root) {
  GiveEntryTo(root, user.uid, user.gid);
  for (const auto& entry : fs::recursive_directory_iterator(root)) GiveEntryTo(entry.path(), user.uid, user.gid);
}

// Runs a program as the user, as RunProcess does: the outputs are opened
// by root first, so the user needs no right to the tree's root. Code 126 or
// 127 when the user could not start it.
inline ProcessRun RunProcessAs(const OtherUser& user, const ScratchTree& tree, const std::string& program,
                               const std::vector<std::string>& args, const ProcessEnvironment& env = {},
                               const std::string& input = "", const fs::path& dir = {}) {
  return RunProcess(tree, program, args, env, input, dir, [&] {
    return setgroups(0, nullptr) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0;
  });
}
