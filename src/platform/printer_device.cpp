// Printer devices over host files, device nodes and FIFOs.
#include "platform/printer_device.h"

#include <cstdlib>

#include "platform/dos_names.h"
#include "platform/dos_state.h"
#include "platform/host_directory.h"

namespace dos::detail {

// Recognises DOS printer and port names and maps each to a host file. IsPrinterDevice reduces a
// DOS path to its bare name and matches it against the device list. PrinterHostPath then takes the
// host path from the environment variable named after that device, else from the LPT1 variable for
// PRN, else a file in the start directory.
bool IsPrinterDevice(const std::string& dosPath, std::string& device) {
  std::string path = dosPath;
  // "LPT1:" names the device as well.
  if (path.size() > 2 && path.back() == ':') path.pop_back();
  const std::size_t slash = path.find_last_of("\\/:");
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  // The extension is dropped before matching, so "C:\OUT\lpt1.txt" gives "lpt1" here and matches
  // LPT1.
  name = UpperName(name.substr(0, name.find('.')));
  for (const char* known : {"PRN", "LPT1", "LPT2", "COM1", "COM2", "COM3", "COM4"}) {
    if (name == known) {
      device = name;
      return true;
    }
  }
  return false;
}

std::string PrinterHostPath(const std::string& device) {
  const std::string variable = "MORVA_" + device;
  if (const char* path = std::getenv(variable.c_str()); path && *path) return path;
  std::string port = device;
  if (device == "PRN") {
    if (const char* path = std::getenv("MORVA_LPT1"); path && *path) return path;
    port = "LPT1";
  }
  // With no variable set, COM2 becomes COM2.PRN, and PRN shares LPT1.PRN with LPT1.
  return JoinHost(State().startHostDir, port + ".PRN");
}

}  // namespace dos::detail
