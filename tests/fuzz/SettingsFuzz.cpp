// Settings.xml: any file is read with defaults for what is missing or bad, and written back.
#include "FuzzSupport.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "ProgramState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Host();
  const auto path = fuzz::ScratchDir() / "Settings.xml";
  fuzz::WriteFile(path, data, size);
  TQXState state;
  ProgramSettings s;
  {
    TOmniXML_INI ini(path.string(), "Quorvix_Settings");
    s.Einstellungen_Laden(ini, state);
    // Readers of the other kinds on the keys the program stores that way.
    ini.ReadDateTime("Programmeinstellungen", "Letzter Start", 0);
    TQXFont font;
    ini.ReadFont("Programmeinstellungen", "Font", font);
    Bytes blob;
    ini.ReadBinaryStrem("Programmeinstellungen", "Layout", blob);
    s.Einstellungen_Speichern(ini);
    ini.Save();
  }
  ProgramSettings again;
  TOmniXML_INI ini(path.string(), "Quorvix_Settings");
  again.Einstellungen_Laden(ini, state);
  return 0;
}
