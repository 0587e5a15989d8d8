// The final screen as text on standard output, for a headless run and for
// a run drawn on the terminal whose output goes to a pipe or a file.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/screen_backend.h"
#include "console/screen_text.h"

namespace crt {

// The final screen is what an unattended run leaves to read, so a screen
// that did not reach its file (a full disk) is reported, not lost unsaid.
std::string PrintFinalScreen() {
  const std::string text = ScreenText();
  const std::size_t put = std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) != 0 || put < text.size() || std::ferror(stdout)) {
    const int error = errno;
    std::clearerr(stdout);
    return std::string("cannot write the screen to standard output: ") + std::strerror(error);
  }
  return "";
}

}  // namespace crt
