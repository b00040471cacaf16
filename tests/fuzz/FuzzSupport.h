#pragma once
// Shared pieces of the fuzz targets: a quiet host, a scratch folder, a failure that stops the run.
#include "HostServices.h"
#include "Log.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

// Host whose message boxes and posted work are dropped after every input.
inline TFakeHost& Host() {
  static TFakeHost host;
  static const bool set = (SetHost(&host), Si().Enabled = false, true);
  (void)set;
  host.shown.clear();
  host.posted.clear();
  return host;
}

// A folder of this process, emptied on request.
inline std::filesystem::path ScratchDir() {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qx_fuzz_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

inline void WriteFile(const std::filesystem::path& p, const uint8_t* data, size_t size) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A property that must hold for every input.
inline void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace fuzz
