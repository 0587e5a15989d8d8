// The source tree's layers: each folder of src/ includes only from the
// folders it stands on, so nothing runs upward; the host layer includes
// nothing of the others; and within the DOS stand-in's four layers no two
// files (a header with its source file) include each other in a circle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What each folder may include besides itself. The stand-ins (host, drives,
// changes and dos from the bottom up, and console) come first; above them
// everything speaks DOS and includes neither host, drives nor changes, but
// for the program entry that starts them.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"host", {}},
    {"drives", {"host"}},
    {"changes", {"host", "drives"}},
    {"dos", {"host", "drives", "changes"}},
    {"console", {}},
    {"common", {"dos", "console"}},
    {"program", {"host", "drives", "changes", "dos", "console", "common"}},
    {"dialogue", {"dos", "console", "common"}},
    {"config", {"dos", "console", "common", "dialogue"}},
    {"dictionary", {"dos", "console", "common", "dialogue"}},
    {"acad", {"dos", "console", "common", "dialogue", "config"}},
    {"installer", {"dos", "console", "common", "dialogue", "config", "dictionary", "acad", "program"}},
    {"colorcfg", {"dos", "console", "common", "dialogue", "program"}},
};

const std::set<std::string> kStandInLayers = {"host", "drives", "changes", "dos"};

// A source file of src/ and the project files it includes, each as
// "folder/name.h".
struct Source {
  std::string folder;
  std::string unit;  // "folder/name": a header and its source file are one
  std::vector<std::string> includes;
};

std::vector<Source> Sources() {
  const std::regex include(R"(^\s*#\s*include\s+"([a-z_0-9]+)/([a-z_0-9]+)\.h")");
  std::vector<Source> sources;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(MORVA_SOURCE_DIR) / "src")) {
    const fs::path& path = entry.path();
    if (path.extension() != ".h" && path.extension() != ".cpp") continue;
    Source source;
    source.folder = path.parent_path().filename().string();
    source.unit = source.folder + "/" + path.stem().string();
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      std::smatch match;
      if (std::regex_search(line, match, include)) source.includes.push_back(match[1].str() + "/" + match[2].str());
    }
    sources.push_back(std::move(source));
  }
  return sources;
}

std::string FolderOf(const std::string& unit) { return unit.substr(0, unit.find('/')); }

TEST(Layers, NoFolderIncludesFromAFolderAboveIt) {
  const std::vector<Source> sources = Sources();
  ASSERT_FALSE(sources.empty());
  for (const Source& source : sources) {
    const auto allowed = kMayInclude.find(source.folder);
    ASSERT_NE(allowed, kMayInclude.end()) << "src/" << source.folder << " has no place among the layers";
    for (const std::string& included : source.includes) {
      const std::string folder = FolderOf(included);
      EXPECT_TRUE(folder == source.folder || allowed->second.count(folder))
          << source.unit << " includes " << included;
    }
  }
}

TEST(Layers, NoCircleOfIncludesInTheStandIn) {
  std::map<std::string, std::set<std::string>> edges;
  for (const Source& source : Sources()) {
    if (!kStandInLayers.count(source.folder)) continue;
    for (const std::string& included : source.includes)
      if (included != source.unit && kStandInLayers.count(FolderOf(included))) edges[source.unit].insert(included);
  }
  // A depth-first walk that meets a unit still on its path has found a
  // circle; the path from there is the circle.
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::vector<std::string> circles;
  std::function<void(const std::string&)> visit = [&](const std::string& unit) {
    state[unit] = 1;
    path.push_back(unit);
    for (const std::string& next : edges[unit]) {
      if (state[next] == 1) {
        std::string circle;
        for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at) circle += *at + " -> ";
        circles.push_back(circle + next);
      } else if (state[next] == 0) {
        visit(next);
      }
    }
    path.pop_back();
    state[unit] = 2;
  };
  for (const auto& [unit, targets] : edges)
    if (state[unit] == 0) visit(unit);
  for (const std::string& circle : circles) ADD_FAILURE() << circle;
}

}  // namespace
