// The layer's file steps when the disk fails one of their host calls: for
// every call of each step, a full disk and an I/O error, the step either
// fails with the error's code and leaves the files as they were, or (where
// the call's failure cannot matter) succeeds whole; no temporary file stays.
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "dos/byte_file.h"
#include "host/disk_calls.h"
#include "dos/text_file.h"
#include "support/dos_fixture.h"

namespace {

using dos::IoResult;

struct FileStep {
  const char* name;
  std::function<void()> run;
  // The files of C:\ after the step has succeeded, by host name.
  std::set<std::string> after;
};

const std::string kOld = "old line\r\n";
const std::string kNew = "new line\r\n";

// Both ways of making a file: unnamed until it is complete, and under a
// hidden name, as where the file system has no unnamed files.
class DiskFaultTest : public DosTest, public ::testing::WithParamInterface<bool> {
 protected:
  // C:\ with ACAD.PGP and its backup left by an earlier run.
  void StartWorld() {
    fs::remove_all(tree.Path("c"));
    tree.Write("c/ACAD.PGP", kOld);
    tree.Write("c/ACAD_PGP.OLD", "older\r\n");
    UsePortableHostCalls(GetParam());
    StartWithC();
  }

  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(tree.Path("c")))
      files[entry.path().filename()] = ScratchTree::ReadHost(entry.path());
    return files;
  }
};

INSTANTIATE_TEST_SUITE_P(HostCalls, DiskFaultTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Portable" : "Kernel"; });

TEST_P(DiskFaultTest, EachCallOfEachStep) {
  const FileStep steps[] = {
      {"text file replaced",
       [] {
         dos::TextFile file;
         file.Assign("C:\\ACAD.PGP");
         file.Rewrite();
         file.WriteLn("new line");
         file.Close();
       },
       {"ACAD.PGP", "ACAD_PGP.OLD"}},
      {"byte file replaced",
       [] {
         dos::ByteFile file;
         file.Assign("C:\\ACAD.PGP");
         file.Rewrite();
         file.BlockWrite(kNew.data(), kNew.size());
         file.Close();
       },
       {"ACAD.PGP", "ACAD_PGP.OLD"}},
      {"backup numbered",
       [] {
         dos::TextFile file;
         file.Assign("C:\\ACAD_PGP.OLD");
         file.Rename("C:\\ACAD_PGP.000");
       },
       {"ACAD.PGP", "ACAD_PGP.000"}},
      {"file kept as backup",
       [] {
         dos::TextFile file;
         file.Assign("C:\\ACAD.PGP");
         file.KeepAsBackup("C:\\ACAD_PGP.000");
       },
       {"ACAD.PGP", "ACAD_PGP.OLD", "ACAD_PGP.000"}},
  };
  // The code each error gives.
  const std::pair<int, int> errors[] = {{ENOSPC, dos::kDiskWriteError}, {EIO, dos::kHardwareFailure}};
  for (const auto& [hostError, code] : errors) {
    for (const FileStep& step : steps) {
      StartWorld();
      const auto before = Files();
      host::PlanHostFault(0, 0);
      step.run();
      const long calls = host::HostCallsCounted();
      host::EndHostFaultPlan();
      ASSERT_EQ(IoResult(), 0) << step.name;
      const auto after = Files();
      ASSERT_GT(calls, 0) << step.name;
      for (long n = 1; n <= calls; ++n) {
        SCOPED_TRACE(std::string(step.name) + ", call " + std::to_string(n) + " fails with " +
                     strerror(hostError));
        StartWorld();
        host::PlanHostFault(n, hostError);
        step.run();
        host::EndHostFaultPlan();
        const int result = IoResult();
        if (result != 0) {
          EXPECT_EQ(result, code);
          EXPECT_EQ(Files(), before);
        } else {
          EXPECT_EQ(Files(), after);
        }
      }
    }
  }
}

}  // namespace
