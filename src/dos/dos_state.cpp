// The DOS stand-in's own state record.
#include "dos/dos_state.h"

#include <sys/stat.h>

namespace dos::detail {
namespace {

// A machine whose typematic rate can be set: model FC, submodel 01, with a
// BIOS date of its time.
constexpr std::array<std::uint8_t, 11> kDefaultBiosTail = {
    '0', '1', '/', '1', '0', '/', '8', '6', 0x00, 0xFC, 0x01};

DosState state;

}  // namespace

DosState& State() { return state; }

void ResetState() {
  state = DosState{};
  state.biosTail = kDefaultBiosTail;
  const mode_t mask = umask(0);
  umask(mask);
  state.newFileMode = 0666 & ~mask;
}

}  // namespace dos::detail
