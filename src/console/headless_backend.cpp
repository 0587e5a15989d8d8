// The headless backend: nothing is drawn while a program runs. Its final
// screen goes to standard output as text when the screen stops
// (final_screen_output.cpp), which is what a test or an unattended run
// wants to keep.
#include "console/screen_backend.h"

namespace crt {

namespace {

class HeadlessBackend : public ScreenBackend {
 public:
  void Show() override {}
  std::string Stop() override { return ""; }
};

}  // namespace

std::unique_ptr<ScreenBackend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace crt
