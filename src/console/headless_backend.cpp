// The headless backend: nothing is drawn while a program runs; at its end
// the 25 rows go to standard output as UTF-8 text, which is what a test or
// an unattended run wants to keep.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/screen_backend.h"
#include "console/screen_text.h"

namespace crt {

namespace {

class HeadlessBackend : public ScreenBackend {
 public:
  void Show() override {}
  // The final screen is what an unattended run leaves to read, so a screen
  // that did not reach its file (a full disk) is reported, not lost unsaid.
  std::string Stop() override {
    const std::string text = ScreenText();
    const std::size_t put = std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || put < text.size() || std::ferror(stdout)) {
      const int error = errno;
      std::clearerr(stdout);
      return std::string("cannot write the screen to standard output: ") + std::strerror(error);
    }
    return "";
  }
};

}  // namespace

std::unique_ptr<ScreenBackend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace crt
