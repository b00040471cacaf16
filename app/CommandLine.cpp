/*
 * Picks the files to open out of the argument list and looks for the debug switch, by comparing
 * text only.
 */
#include "CommandLine.h"

#include "SysUtils.h"

namespace {
std::string LastFourLower(const std::string& s) { return LowerCase(s.substr(s.size() - 4)); }
}  // namespace

std::vector<TCommandLineOpen> ParseCommandLineFiles(const std::vector<std::string>& args) {
  std::vector<TCommandLineOpen> out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The length check also keeps the substr start in LastFourLower from wrapping below zero.
    if (a.size() <= 4) continue;
    const std::string ending = LastFourLower(a);
    if (ending == ".qxr") {
      TCommandLineOpen o;
      o.Kind = TCommandLineOpen::Recording;
      o.Path = a;
      int32_t n = 0;
      // "a.qxr" followed by "3" gives index 2; "0" or "-5" gives 0. The number is not consumed
      // here, the next pass skips it.
      if (i + 1 < args.size() && TryStrToInt(args[i + 1], n)) o.DataSetIndex = n > 0 ? n - 1 : 0;
      out.push_back(std::move(o));
    } else if (ending == ".qxo") {
      TCommandLineOpen o;
      o.Kind = TCommandLineOpen::Object;
      o.Path = a;
      out.push_back(std::move(o));
    }
  }
  return out;
}

bool HasDebugSwitch(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (LowerCase(a) == "/debug") return true;
  return false;
}
