#pragma once
// The main program's command line: recordings (".qxr", optionally followed by a data-set
// number), objects (".qxo") and the "/debug" switch. Pure text work; the window opens the files.
#include <string>
#include <vector>

struct TCommandLineOpen {
  enum TKind { Recording, Object };
  TKind Kind = Recording;
  std::string Path;
  int DataSetIndex = 0;  // 0-based; recordings only
};

// The files to open, in command-line order. args are the arguments without the program name.
// An argument longer than four characters whose last four characters are ".qxr" (any case) is a
// recording; when the next argument is an integer n it names data set n (index n - 1, never
// below 0). ".qxo" (any case) marks an object. Everything else is skipped.
std::vector<TCommandLineOpen> ParseCommandLineFiles(const std::vector<std::string>& args);

// True when an argument equals "/debug" in any case.
bool HasDebugSwitch(const std::vector<std::string>& args);
