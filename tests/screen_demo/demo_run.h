// Runs the screen test program as a process, headless, with a given
// environment and standard input, and gives its exit code and output.
#pragma once

#include <map>
#include <string>

#include "support/process_run.h"

// Variables that would change the run if the test's own environment set
// them; each test sets what it needs.
inline const char* const kDemoVariables[] = {"MORVA_SCREEN", "MORVA_KEYS", "MORVA_KEYS_FILE",
                                             "MORVA_KEYS_RECORD", "MORVA_SCREEN_LOG",
                                             "MORVA_VIDEO_MODE", "MORVA_DRIVES", "NO_COLOR"};

inline ProcessRun RunDemo(const ScratchTree& tree, const std::map<std::string, std::string>& env,
                          const std::string& input = "") {
  ProcessEnvironment demoEnv;
  for (const char* name : kDemoVariables) demoEnv[name] = std::nullopt;
  demoEnv["MORVA_SCREEN"] = "headless";
  for (const auto& [name, value] : env) demoEnv[name] = value;
  return RunProcess(tree, SCREEN_DEMO, {}, demoEnv, input);
}
