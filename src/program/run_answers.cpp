// Reading the answers file and writing the run's answers, on the host.
#include "program/run_answers.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/answers.h"

namespace {

// An answers file is a page of lines; one far longer is no answers file.
constexpr long kAnswersFileLimit = 1 << 20;

// Reads the whole file into one string, or throws AnswersFileError whose message starts with name
// and the file; the stream is closed before each throw that follows a successful open.
std::string ReadAnswersFile(const char* name, const std::string& file) {
  const auto cannot = [&](const std::string& why) {
    return AnswersFileError(std::string(name) + ": cannot read the answers file " + file + ": " + why);
  };
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) throw cannot(std::strerror(errno));
  struct stat info {};
  // fstat can succeed on a directory, so S_ISDIR is tested and reported as EISDIR; errno is used
  // only when fstat itself failed, which leaves info zeroed and S_ISDIR false.
  if (fstat(fileno(in), &info) != 0 || S_ISDIR(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    std::fclose(in);
    throw cannot(std::strerror(error));
  }
  std::string text;
  char buffer[1 << 14];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, in);
    text.append(buffer, got);
    // Checked after each chunk, so a file of 1 MiB plus one byte is refused once the chunk holding
    // that byte is appended.
    if (static_cast<long>(text.size()) > kAnswersFileLimit) {
      std::fclose(in);
      throw cannot("it holds more than 1 MiB");
    }
    // A short read means end of file or an error; ferror below tells the two apart.
    if (got < sizeof buffer) break;
  }
  const bool failed = std::ferror(in) != 0;
  // errno is saved before fclose, which may change it.
  const int error = errno;
  std::fclose(in);
  if (failed) throw cannot(std::strerror(error));
  return text;
}

}  // namespace

void StartRunAnswers(const char* name, const RunOptions& options) {
  if (options.answersFile.empty()) {
    StartAnswers(name);
    return;
  }
  // Without a checker from the program, every line is checked by one that returns a default
  // AnswerCheck.
  const AnswerChecker unknown = [](const std::string&, const std::string&) { return AnswerCheck{}; };
  StartAnswers(name, options.answersFile, ReadAnswersFile(name, options.answersFile), options.strictAnswers,
               options.checkAnswer ? options.checkAnswer : unknown);
}

std::string WriteRunAnswers(const RunOptions& options) {
  if (options.writeAnswersFile.empty()) return "";
  const std::string& file = options.writeAnswersFile;
  std::FILE* out = std::fopen(file.c_str(), "w");
  if (!out) return "the answers cannot be written to " + file + ": " + std::strerror(errno);
  // Counts as written only when both fputs and fflush succeed; their errno is kept before fclose
  // can change it.
  const bool written = std::fputs(WrittenAnswersText().c_str(), out) >= 0 && std::fflush(out) == 0;
  const int error = errno;
  const bool closed = std::fclose(out) == 0;
  if (written && closed) return "";
  // The error reported is the write's when the write failed, else the errno left by fclose.
  return "the answers cannot be written to " + file + ": " + std::strerror(written ? errno : error);
}
