#pragma once
// The program state a session holds: device code reads it, the main window writes it.
#include "Types.h"

#include <array>
#include <string>

class TQXDevice;

struct TQXState {
  // The channel shown in the main window (0..9) and the one the chart was built for (1..10).
  int ShownChannel = 0;
  int GrafikKanal = 1;
  bool InitialisierungBeendet = false;

  int PortStatus = 0;         // 0 closed, 1 open without recording, 2 open with recording
  int PortStatusVorher = 0;   // value before the last change
  bool AnzeigeUnterdruecken = false;
  // The system asked the program to end (a shutdown signal): the recordings are in the run's
  // recovery files, and no save question is asked any more (each counts as "Abbrechen").
  bool SystemEnding = false;

  // Counters and time windows of the main window's own framings.
  std::array<int, 4> TelegrammZaehler{0, 0, 0, 0};
  std::array<TDateTime, 4> TelegrammZeit{0, 0, 0, 0};
  std::string TelegrammPuffer;

  int PortFehlerCode = 0;
  std::string PortFehlerText;

  // Measuring-pause options of the settings dialog, read by drivers.
  bool Checkbox_MesspausenAusblendung = false;
  double Messpausenersatz_Wert = 0;

  // Folders: user root and shipped defaults.
  std::string UserRoot;
  std::string ProgramDir;
};

