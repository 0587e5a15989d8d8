// The exit actions that every way out of a program runs.
#include "console/program_exit.h"

#include <vector>

namespace {

std::vector<std::function<void()>> exitActions;

}  // namespace

void AtProgramExit(std::function<void()> action) { exitActions.push_back(std::move(action)); }

void RunExitActions() {
  std::vector<std::function<void()>> actions;
  actions.swap(exitActions);
  for (auto action = actions.rbegin(); action != actions.rend(); ++action) {
    try {
      (*action)();
    } catch (...) {
    }
  }
}

void ForgetExitActions() { exitActions.clear(); }
