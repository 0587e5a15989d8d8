// The programs' drives against DOSBox's own: mount and imgmount lines,
// generated from a seed (cases, quotes, tabs, comments, redirections, "@",
// the forms of MOUNT.COM, sizes, types, options in any order, sections,
// several files, CR LF) and the rows of conf_rows.h, run through DOSBox
// 0.74 started headless and through the programs' reading of the same
// files. After each case the emulator writes its drive table (MOUNT), each
// drive's media byte and allocation (a probe program of our own) and its
// current drive into files; the programs' table after the same line must
// be the same. Skipped where dosbox is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>

#include "conf_rows.h"
#include "drives/dosbox_conf.h"
#include "support/process_run.h"

namespace {

// The seed of the generated cases, and how many there are.
constexpr unsigned kSeed = 2929;
constexpr int kGeneratedCases = 300;
// What a batch's [autoexec] holds at most: the emulator stops at start
// ("Autoexec.bat file overflow") beyond about 4060 bytes.
constexpr std::size_t kAutoexecBytes = 3900;
// Room enough for every line of a batch, which the emulator takes whole.
constexpr std::size_t kAutoexecRoom = 4096;

// PROBE.COM: the current drive's letter on a line, then for each drive
// from A: to Z: that DOS knows, a line "L MMMM SSSS BBBB CCCC" of the media
// byte, sectors per cluster, bytes per sector and clusters that DOS
// function 1C hex gives. Assembled from:
//     mov ah,19h / int 21h / add al,41h / mov dl,al / mov ah,2 / int 21h
//     (CR LF) / mov si,1
//   next: push ds / mov dx,si / mov ah,1Ch / int 21h / cmp al,0FFh / je skip
//     mov bl,[bx] / pop ds / push dx / push cx / xor ah,ah / push ax
//     xor bh,bh / push bx / mov dx,si / add dl,40h / mov ah,2 / int 21h
//     mov bp,4
//   words: mov dl,20h / mov ah,2 / int 21h / pop di / mov cx,4
//   digit: rol di,4 / mov dx,di / and dl,0Fh / add dl,30h / cmp dl,39h
//     jbe print / add dl,7
//   print: mov ah,2 / int 21h / loop digit / dec bp / jnz words
//     (CR LF) / jmp cont
//   skip: pop ds
//   cont: inc si / cmp si,27 / jb next / mov ax,4C00h / int 21h
// where (CR LF) is mov dl,0Dh / mov ah,2 / int 21h / mov dl,0Ah / mov ah,2
// / int 21h.
constexpr unsigned char kProbe[] = {
    0xb4, 0x19, 0xcd, 0x21, 0x04, 0x41, 0x88, 0xc2, 0xb4, 0x02, 0xcd, 0x21, 0xb2, 0x0d, 0xb4, 0x02, 0xcd,
    0x21, 0xb2, 0x0a, 0xb4, 0x02, 0xcd, 0x21, 0xbe, 0x01, 0x00, 0x1e, 0x89, 0xf2, 0xb4, 0x1c, 0xcd, 0x21,
    0x3c, 0xff, 0x74, 0x4b, 0x8a, 0x1f, 0x1f, 0x52, 0x51, 0x30, 0xe4, 0x50, 0x30, 0xff, 0x53, 0x89, 0xf2,
    0x80, 0xc2, 0x40, 0xb4, 0x02, 0xcd, 0x21, 0xbd, 0x04, 0x00, 0xb2, 0x20, 0xb4, 0x02, 0xcd, 0x21, 0x5f,
    0xb9, 0x04, 0x00, 0xc1, 0xc7, 0x04, 0x89, 0xfa, 0x80, 0xe2, 0x0f, 0x80, 0xc2, 0x30, 0x80, 0xfa, 0x39,
    0x76, 0x03, 0x80, 0xc2, 0x07, 0xb4, 0x02, 0xcd, 0x21, 0xe2, 0xe7, 0x4d, 0x75, 0xda, 0xb2, 0x0d, 0xb4,
    0x02, 0xcd, 0x21, 0xb2, 0x0a, 0xb4, 0x02, 0xcd, 0x21, 0xeb, 0x01, 0x1f, 0x46, 0x83, 0xfe, 0x1b, 0x72,
    0xa3, 0xb8, 0x00, 0x4c, 0xcd, 0x21};

bool DosboxInstalled() { return std::system("command -v dosbox >/dev/null 2>&1") == 0; }

std::string Canonical(const std::string& path) {
  std::error_code error;
  const fs::path canonical = fs::canonical(path, error);
  return error ? path : canonical.string();
}

// The cases, one line at a time, from the seed. Each step of a line is
// drawn in a statement of its own, so that every compiler draws the same
// cases from the seed.
class Generator {
 public:
  Generator(unsigned seed, const ScratchTree& tree) : random_(seed), root_(tree.Root().string()) {}

  std::vector<std::string> Case() {
    std::vector<std::string> lines;
    const int count = 1 + Pick(5);
    for (int k = 0; k < count; ++k) {
      switch (Pick(12)) {
        case 0: case 1: case 2: case 3: case 4: lines.push_back(MountLine()); break;
        case 5: case 6: lines.push_back(ImageLine()); break;
        case 7: lines.push_back(Unmount()); break;
        case 8: lines.push_back(Of({"c:", "D:", "a:\\", "z:", "e:", "cd \\", "rem mount e d1", "echo mount e d1"})); break;
        case 9: lines.push_back(Of({"[sdl]", "[mystuff]", "[DOS]", "#mount e d1", "%mount e d1", "[autoexec]"})); break;
        default: {
          const std::string tail = Of({" > nul", " >nul", " # my drive", " | more", " >> nul"});
          lines.push_back(MountLine() + tail);
          break;
        }
      }
    }
    return lines;
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::string Of(std::initializer_list<std::string> choices) {
    return *(choices.begin() + Pick(static_cast<int>(choices.size())));
  }

  std::string Prefix() { return Pick(6) == 0 ? "@" : ""; }
  std::string Letter() {
    return Pick(10) ? Of({"a", "b", "c", "d", "e", "C", "D:", "e:", "b:"}) : Of({"z", "1", "cd", "\"\""});
  }
  std::string Separator() { return Pick(15) ? (Pick(6) ? " " : "  ") : "\t"; }
  std::string Joined(std::vector<std::string> words) {
    // Options in any order: now and then the words are shuffled as a whole.
    if (Pick(6) == 0) std::shuffle(words.begin(), words.end(), random_);
    std::string line;
    for (const std::string& word : words) line += Separator() + word;
    return line;
  }

  std::string Unmount() {
    const std::string letter = Letter();
    const std::string option = Of({"-u", "-U"});
    const std::string command = Of({"mount", "MOUNT", "imgmount"});
    return Prefix() + command + " " + option + " " + letter;
  }

  std::string MountLine() {
    std::vector<std::string> words = {Letter(),
                                      Of({"d1", "\"d 2\"", "~/hd1", "~/hd1/", "home/dos", "home//dos/", "./d1", ".",
                                          "../" + fs::path(root_).filename().string() + "/d1", root_ + "/ddir",
                                          "missing", "afile", "\"d1", "d\"1\"", "\"d 2\"x"})};
    const int options = Pick(3);
    for (int k = 0; k < options; ++k)
      words.push_back(Of({"-t dir", "-t floppy", "-t floppy", "-t cdrom", "-t CDROM", "-T floppy", "-t DIR",
                          "-size 512,1,720,720", "-size 512,2,80,2880", "-size 512,1,1440,1440",
                          "-size 512,1,2400,2400", "-freesize 100", "-label X", "-ioctl", "-usecd 0", "-ro"}));
    if (Pick(12) == 0) words.push_back(Of({"-t", "-u", "-size"}));
    const std::string joined = Joined(words);
    const std::string command = Of({"mount", "mount", "mount", "MOUNT", "Mount", "mount.com", "MOUNT.COM",
                                    "z:\\mount.com", "Z:\\MOUNT", "z:mount", "\\mount", "mount.exe"});
    return Prefix() + command + joined;
  }

  std::string ImageLine() {
    std::vector<std::string> words = {
        Letter(), Of({"disk.img", "disk.img", "small.img", "nofat.img", "hd.img", "big.img", "missing.img",
                      "d1", "c:\\disk.img", "C:SMALL.IMG", "~/../disk.img", "\"disk.img\""})};
    const int options = Pick(3);
    for (int k = 0; k < options; ++k)
      words.push_back(Of({"-t floppy", "-t floppy", "-t hdd", "-t iso", "-t cdrom", "-t FLOPPY",
                          "-size 512,63,16,100", "-fs fat", "-fs FAT"}));
    const std::string joined = Joined(words);
    const std::string command = Of({"imgmount", "IMGMOUNT", "imgmount.com", "z:\\imgmount.com"});
    return Prefix() + command + joined;
  }

  std::mt19937 random_;
  std::string root_;
};

// A drive as both sides can tell it: its letter, what the emulator holds
// there and the directory, as one line.
using Table = std::map<char, std::string>;
// A diskette image's media byte, sectors per cluster and clusters.
using Geometry = std::map<char, std::string>;

std::string FloppyOfCapacity(long capacity) {
  switch (capacity) {
    case 368640: return "floppy360";
    case 737280: return "floppy720";
    case 1228800: return "floppy1200";
    default: return "floppy1440";
  }
}

// The emulator's table after a case, from what MOUNT and the probe wrote.
Table EmulatorTable(const ScratchTree& tree, int number, char& current, Geometry& geometry) {
  const std::string mounts = tree.Read("out/M" + std::to_string(number));
  const std::string probe = tree.Read("out/P" + std::to_string(number));
  current = probe.empty() ? '?' : probe[0];
  std::map<char, std::vector<long>> allocation;
  std::istringstream probeLines(probe);
  for (std::string line; std::getline(probeLines, line);) {
    if (line.size() < 21) continue;
    std::vector<long> numbers;
    for (std::size_t at = 2; at + 4 <= line.size(); at += 5) numbers.push_back(std::strtol(line.substr(at, 4).c_str(), nullptr, 16));
    allocation[line[0]] = numbers;  // media, sectors per cluster, bytes per sector, clusters
  }
  Table table;
  const std::size_t dashes = mounts.find(std::string(80, '-'));
  if (dashes == std::string::npos) return {{'?', "no table in M" + std::to_string(number)}};
  std::istringstream lines(mounts.substr(dashes + 80));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == 'Y' || line[0] == 'Z' || line.size() < 8) continue;
    std::string type = line.substr(7, 58);
    type.erase(type.find_last_not_of(" \r") + 1);
    const char letter = line[0];
    const std::vector<long>& numbers = allocation[letter];
    if (numbers.size() < 4) {
      table[letter] = "no allocation";
    } else if (type.rfind("local directory ", 0) == 0) {
      std::string path = type.substr(16);
      if (path[0] != '/') path = tree.Root().string() + "/" + path;
      table[letter] = (numbers[0] == 0xF0 ? FloppyOfCapacity(numbers[1] * numbers[2] * numbers[3]) : "fixed") + " " +
                      Canonical(path);
    } else if (type.rfind("CDRom ", 0) == 0) {
      std::string path = type.substr(6);
      if (path[0] != '/') path = tree.Root().string() + "/" + path;
      table[letter] = "cdrom " + Canonical(path);
    } else if (type.empty()) {
      table[letter] = "image";
      geometry[letter] = std::to_string(numbers[0]) + " " + std::to_string(numbers[1]) + " " + std::to_string(numbers[3]);
    } else {
      table[letter] = "unknown " + type;
    }
  }
  return table;
}

// The programs' table after the same line.
Table ProgramsTable(const drives::ConfDrives& drives, Geometry& geometry) {
  Table table;
  for (const drives::ConfDrive& drive : drives.drives) {
    if (drive.letter == 'Y') continue;
    if (!drive.leftOut.empty() || drive.kind == drives::DriveKind::DisketteImage) {
      table[drive.letter] = "image";
      if (drive.volume) {
        const drives::DiskFormat& format = drive.volume->format;
        geometry[drive.letter] = "240 " + std::to_string(format.sectorsPerCluster) + " " +
                                 std::to_string(format.highestCluster - 1);
      }
    } else {
      table[drive.letter] = std::string(drives::DriveKindName(drive.kind)) + " " + Canonical(drive.hostPath);
    }
  }
  return table;
}

std::string Shown(const Table& table) {
  std::string text;
  for (const auto& [letter, drive] : table) text += std::string("    ") + letter + ": " + drive + "\n";
  return text.empty() ? "    (none)\n" : text;
}

TEST(DosboxDifferential, EveryCaseMountsWhatTheEmulatorMounts) {
  if (!DosboxInstalled()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox)";
  ScratchTree tree;
  MakeConfWorld(tree);
  tree.Write("out/PROBE.COM", std::string(reinterpret_cast<const char*>(kProbe), sizeof kProbe));
  // A hard disk image: a partition table and, at its partition's first
  // sector, a FAT volume; and a disk of zeros too large for a diskette.
  std::string hardDisk(6 * 516096, '\0');
  hardDisk[446 + 8] = 63;
  hardDisk[446 + 12] = 0x10;
  hardDisk[510] = 0x55;
  hardDisk[511] = static_cast<char>(0xAA);
  const std::string volume = WriteFatImage({{"HARD.TXT", "hard"}});
  hardDisk.replace(63 * 512, volume.size(), volume);
  tree.Write("hd.img", hardDisk);
  tree.Write("big.img", std::string(3 * 1024 * 1024, '\0'));
  tree.Write("base.conf",
             "[sdl]\noutput=surface\n[mixer]\nnosound=true\n[midi]\nmpu401=none\nmididevice=none\n"
             "[speaker]\npcspeaker=false\ntandy=off\n");

  Generator generator(kSeed, tree);
  std::vector<std::vector<std::string>> cases;
  for (const ConfRow& row : ConfRows()) cases.push_back(row.lines);
  const std::size_t fixedRows = cases.size();
  for (int k = 0; k < kGeneratedCases; ++k) cases.push_back(generator.Case());

  // The cases in batches, each one start of the emulator, whose [autoexec]
  // holds what it takes: after each case a look at its drives, then a clean
  // sheet for the next (unmounting from the last letter down, so that its
  // CD-ROM letters go one by one from their end).
  std::mt19937 split(kSeed);
  int compared = 0, drivesCompared = 0;
  for (std::size_t first = 0; first < cases.size();) {
    std::vector<std::string> texts(1, "[autoexec]\nmount y out>nul\n");
    std::size_t bytes = texts[0].size(), end = first;
    for (; end < cases.size(); ++end) {
      std::string text;
      for (const std::string& line : cases[end]) text += line + "\n";
      // A case that left [autoexec] goes back to it for its look.
      if (text.find('[') != std::string::npos) text += "[autoexec]\n";
      const std::string number = std::to_string(end);
      text += "y:\\probe>y:\\p" + number + "\nmount>y:\\m" + number + "\n";
      for (char letter = end < fixedRows ? 'i' : 'e'; letter >= 'a'; --letter)
        text += std::string("mount -u ") + letter + "\n";
      text += "z:\n";
      if (bytes + text.size() > kAutoexecBytes) break;
      bytes += text.size();
      if (end > first && split() % 8 == 0) texts.push_back("mount q d1\n[autoexec]\n");
      texts.back() += text;
    }
    texts.back() += "exit\n";
    std::vector<std::string> files = {tree.Path("base.conf").string()};
    std::vector<std::string> arguments = {"-k", "10", "120", "dosbox", "-conf", files[0]};
    for (std::size_t k = 0; k < texts.size(); ++k) {
      std::string text = texts[k];
      // Every other file ends its lines in CR LF.
      if (k % 2 == 1)
        for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, "\r");
      files.push_back(tree.Write("batch" + std::to_string(first) + "-" + std::to_string(k) + ".conf", text).string());
      arguments.push_back("-conf");
      arguments.push_back(files.back());
    }
    const ProcessRun emulator = RunProcess(
        tree, "timeout", arguments,
        {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"HOME", tree.Path("home").string()}});
    ASSERT_EQ(emulator.code, 0) << emulator.out << emulator.err;

    drives::AutoexecRun run(tree.Root().string());
    std::size_t n = first;
    for (const drives::AutoexecLine& line : drives::ReadAutoexecLines(files, kAutoexecRoom).lines) {
      run.Run(line);
      if (line.text.rfind("mount>y:\\m", 0) != 0) continue;
      char current = '?';
      Geometry emulatorGeometry, programsGeometry;
      const Table expected = EmulatorTable(tree, static_cast<int>(n), current, emulatorGeometry);
      const drives::ConfDrives drives = run.Drives();
      const Table programs = ProgramsTable(drives, programsGeometry);
      std::string lines;
      for (const std::string& text : cases[n]) lines += "    " + text + "\n";
      const std::string what = (n < fixedRows ? "row " : "case ") + std::to_string(n) + ":\n" + lines;
      EXPECT_EQ(programs, expected) << what << "  DOSBox:\n" << Shown(expected) << "  the programs:\n" << Shown(programs);
      EXPECT_EQ(drives.currentDrive.value_or('Z'), current) << what;
      // A diskette image the programs read has the emulator's geometry.
      for (const auto& [letter, geometry] : programsGeometry)
        EXPECT_EQ(emulatorGeometry[letter], geometry) << what << letter;
      ++compared;
      drivesCompared += static_cast<int>(expected.size());
      ++n;
    }
    ASSERT_EQ(n, end) << "a look at the drives is missing";
    first = end;
  }
  EXPECT_EQ(compared, static_cast<int>(cases.size()));
  std::printf("[ seed %u: %d cases (%zu fixed rows), %d drives of DOSBox compared ]\n", kSeed, compared, fixedRows,
              drivesCompared);
}

}  // namespace
