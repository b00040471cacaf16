/*
 * Logs a yes/no outcome and passes it through unchanged, so a caller can log and return in one
 * expression. The tag follows the message directly and must bring any separator itself.
 */
#include "DeviceDecisions.h"

#include "Log.h"

bool LogDatenGueltig(bool valid, const std::string& tag) {
  if (valid) SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatenGueltig --> Daten gültig" + tag; });
  else SiDevice->LogLazy(TSiLevel::Warning, [&] { return "DatenGueltig --> Daten NICHT gültig" + tag; });
  return valid;
}

bool LogIsLogData(bool log, const std::string& tag) {
  if (log) SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "IsLogData --> Daten werden aufgezeichnet" + tag; });
  else SiDevice->LogLazy(TSiLevel::Warning, [&] { return "IsLogData --> Daten werden NICHT aufgezeichnet" + tag; });
  return log;
}
