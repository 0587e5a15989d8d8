// The headless backend: nothing is drawn while a program runs; at its end
// the 25 rows go to standard output as UTF-8 text, which is what a test or
// an unattended run wants to keep.
#include <cstdio>

#include "console/screen_backend.h"
#include "console/screen_text.h"

namespace crt {

namespace {

class HeadlessBackend : public ScreenBackend {
 public:
  void Show() override {}
  void Stop() override {
    const std::string text = ScreenText();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
};

}  // namespace

std::unique_ptr<ScreenBackend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace crt
