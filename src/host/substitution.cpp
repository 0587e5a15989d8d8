// The substitution that resolution passes its directories through.
#include "host/substitution.h"

#include <cerrno>
#include <utility>

namespace host {
namespace {

// Process-wide state shared by every function below: current is set by SetSubstitution, and
// suspended is toggled by SubstitutionSuspended.
const Substitution* current = nullptr;
bool suspended = false;

}  // namespace

void SetSubstitution(const Substitution* substitution) {
  current = substitution;
  // Setting a substitution, or none, also ends any suspension.
  suspended = false;
}

bool Substituting() { return current != nullptr; }

Fd SeenDirectory(Fd dir, int flags) {
  // An invalid handle is passed through as it is.
  if (!current || suspended || !dir) return dir;
  return current->Seen(std::move(dir), flags);
}

Fd RealDirectory(int dirFd) {
  // Suspension is not consulted here: a set substitution always maps back.
  if (!current) return Duplicate(dirFd);
  return current->Real(dirFd);
}

int OpenBytes(const Place& place, int flags) {
  if (current && !suspended)
    if (const int error = current->Fill(place.dir.Get(), place.name)) {
      errno = error;
      return -1;
    }
  return OpenPlace(place, flags);
}

// Guards nest, because each one restores the value it found.
SubstitutionSuspended::SubstitutionSuspended() : was_(suspended) { suspended = true; }
SubstitutionSuspended::~SubstitutionSuspended() { suspended = was_; }

}  // namespace host
