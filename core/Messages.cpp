#include "Messages.h"

#include <map>
#include <mutex>

namespace {
const std::map<int, const char*>& Table() {
  static const std::map<int, const char*> t = {
      {0, "Alte Sicherungsdatei kann nicht gelöscht werden."},
      {1, "Sicherungsdatei kann nicht angelegt werden."},
      {6, "Die Bildschirmauflösung beträgt nur : "},
      {7, "Quorvix ist optimiert für min. 800*600 Pixel."},
      {8, "Es kann zu Darstellungsproblemen kommen !"},
      {9, "Verzeichnis:"},
      {10, "nicht gefunden und konnte nicht angelegt werden!"},
      {11, "Bitte Verzeichnisvorgabe ändern."},
      {12, "Info: Verzeichnisfehler"},
      {14, "nicht gefunden, wurde neu angelegt!"},
      {15, "Info: Verzeichnis angelegt"},
      {16, "Datei:"},
      {17, "nicht gefunden!"},
      {18, "Bitte andere Datei auswählen."},
      {19, "Info: Dateifehler"},
      {20, " : Aufzeichnung ungültig !"},
      {21, "(Datei defekt oder Programmupdate erforderlich)"},
      {22, "Hinweis: Wechsel auf   "},
      {60, "Der serielle Port ist nicht geöffnet! Bitte auf Aufzeichnung Starten klicken."},
      {71, "ComPort kann nicht geöffnet werden!"},
      {81, " **** ACHTUNG BETA SOFTWARE **** "},
      {88, "Wir weisen ausdrücklich darauf hin, das diese Version von Quorvix ("},
      {89, "eine Testversion ist! Bitte nutzten Sie diese Version nur wenn Sie die neuen Funktionen"},
      {90, "testen möchten. Wir raten davon ab, diese Version für den \"produktiven\" Einsatz zu nutzen."},
      {91, "Bitte informieren Sie sich im Vorfeld über die neuen Funktionen dieser Version. Wir"},
      {92, "übernehmen keinerlei Verantwortung die durch Schäten mit oder durch diese Software entstehen."},
      {93, "DIE NUTZUNG ERFOLGT AUF EIGENES RISIKO !"},
      {97, "Das Quorvix Team"},
      {104, "Lade die Datei \""},
      {105, "Umrechnen der gelesenen Daten ..."},
      {119, "  Aufzeichnung starten"},
      {120, "  Aufzeichnung stoppen"},
      {123, "Geänderte Aufzeichung (Grafikänderung) "},
      {124, "Geänderte Aufzeichung (Datenänderung) "},
      {143, "Möchten Sie die Datei überschreiben? "},
      {154, "MeasureSpeed"},
      {191, "speichern ?"},
      {200, "Port: "},
      {201, "Der Port wird schon von einem anderen Programm benutzt."},
      {202, "Keine Berechtigung für den Port. Abhilfe: den Benutzer in die Gruppe \"dialout\" aufnehmen "
            "(sudo usermod -a -G dialout BENUTZERNAME, danach neu anmelden) oder eine udev-Regel für das Gerät "
            "einrichten (Beispiel: udev/70-quorvix-hid.rules bei den Programmdaten)."},
      {203, "Der Port ist nicht vorhanden (Gerät nicht angeschlossen oder Name falsch)."},
      {204, "Grund: "},
  };
  return t;
}

std::mutex gMu;
std::function<std::string(const std::string&, const std::string&)> gTranslator;
}  // namespace

const char* IDS_German(int n) {
  auto it = Table().find(n);
  return it == Table().end() ? "" : it->second;
}

std::string IDS(int n) {
  const char* german = IDS_German(n);
  std::function<std::string(const std::string&, const std::string&)> tr;
  {
    std::lock_guard<std::mutex> g(gMu);
    tr = gTranslator;
  }
  if (tr) return tr("IDS_" + std::to_string(n), german);
  return german;
}

void SetMessageTranslator(std::function<std::string(const std::string&, const std::string&)> translator) {
  std::lock_guard<std::mutex> g(gMu);
  gTranslator = std::move(translator);
}
