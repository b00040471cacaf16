/*
 * Turns message numbers and marked German texts into text of the active language. IDS takes the
 * German wording from a fixed table and passes it, with its "IDS_n" key, to the installed
 * translator; TranslateText does the same for a text the caller brings along. Without a translator
 * both answer in German. The translator is the one piece of state that changes: it is shared under
 * a mutex, and a lookup already under way finishes with the translator it copied.
 */
#include "Messages.h"

#include <map>
#include <mutex>

namespace {
// Built on the first call and constant afterwards, so lookups read it without a lock. The numbers
// have gaps, such as 2 to 5. Key and "IDS_n" of a row must agree: the macro drops the identifier,
// so the compiler does not notice a mismatch, while IDS builds its own from the number and asks
// for row 60 as "IDS_60".
const std::map<int, const char*>& Table() {
  static const std::map<int, const char*> t = {
      {0, QX_TRANSLATE_NOOP3("IDS", "Alte Sicherungsdatei kann nicht gelöscht werden.", "IDS_0")},
      {1, QX_TRANSLATE_NOOP3("IDS", "Sicherungsdatei kann nicht angelegt werden.", "IDS_1")},
      {6, QX_TRANSLATE_NOOP3("IDS", "Die Bildschirmauflösung beträgt nur : ", "IDS_6")},
      {7, QX_TRANSLATE_NOOP3("IDS", "Quorvix ist optimiert für min. 800*600 Pixel.", "IDS_7")},
      {8, QX_TRANSLATE_NOOP3("IDS", "Es kann zu Darstellungsproblemen kommen !", "IDS_8")},
      {9, QX_TRANSLATE_NOOP3("IDS", "Verzeichnis:", "IDS_9")},
      {10, QX_TRANSLATE_NOOP3("IDS", "nicht gefunden und konnte nicht angelegt werden!", "IDS_10")},
      {11, QX_TRANSLATE_NOOP3("IDS", "Bitte Verzeichnisvorgabe ändern.", "IDS_11")},
      {12, QX_TRANSLATE_NOOP3("IDS", "Info: Verzeichnisfehler", "IDS_12")},
      {14, QX_TRANSLATE_NOOP3("IDS", "nicht gefunden, wurde neu angelegt!", "IDS_14")},
      {15, QX_TRANSLATE_NOOP3("IDS", "Info: Verzeichnis angelegt", "IDS_15")},
      {16, QX_TRANSLATE_NOOP3("IDS", "Datei:", "IDS_16")},
      {17, QX_TRANSLATE_NOOP3("IDS", "nicht gefunden!", "IDS_17")},
      {18, QX_TRANSLATE_NOOP3("IDS", "Bitte andere Datei auswählen.", "IDS_18")},
      {19, QX_TRANSLATE_NOOP3("IDS", "Info: Dateifehler", "IDS_19")},
      {20, QX_TRANSLATE_NOOP3("IDS", " : Aufzeichnung ungültig !", "IDS_20")},
      {21, QX_TRANSLATE_NOOP3("IDS", "(Datei defekt oder Programmupdate erforderlich)", "IDS_21")},
      {22, QX_TRANSLATE_NOOP3("IDS", "Hinweis: Wechsel auf   ", "IDS_22")},
      {60, QX_TRANSLATE_NOOP3("IDS", "Der serielle Port ist nicht geöffnet! Bitte auf Aufzeichnung Starten klicken.", "IDS_60")},
      {71, QX_TRANSLATE_NOOP3("IDS", "ComPort kann nicht geöffnet werden!", "IDS_71")},
      {81, QX_TRANSLATE_NOOP3("IDS", " **** ACHTUNG BETA SOFTWARE **** ", "IDS_81")},
      {88, QX_TRANSLATE_NOOP3("IDS", "Wir weisen ausdrücklich darauf hin, das diese Version von Quorvix (", "IDS_88")},
      {89, QX_TRANSLATE_NOOP3("IDS", "eine Testversion ist! Bitte nutzten Sie diese Version nur wenn Sie die neuen Funktionen", "IDS_89")},
      {90, QX_TRANSLATE_NOOP3("IDS", "testen möchten. Wir raten davon ab, diese Version für den \"produktiven\" Einsatz zu nutzen.", "IDS_90")},
      {91, QX_TRANSLATE_NOOP3("IDS", "Bitte informieren Sie sich im Vorfeld über die neuen Funktionen dieser Version. Wir", "IDS_91")},
      {92, QX_TRANSLATE_NOOP3("IDS", "übernehmen keinerlei Verantwortung die durch Schäten mit oder durch diese Software entstehen.", "IDS_92")},
      {93, QX_TRANSLATE_NOOP3("IDS", "DIE NUTZUNG ERFOLGT AUF EIGENES RISIKO !", "IDS_93")},
      {97, QX_TRANSLATE_NOOP3("IDS", "Das Quorvix Team", "IDS_97")},
      {104, QX_TRANSLATE_NOOP3("IDS", "Lade die Datei \"", "IDS_104")},
      {105, QX_TRANSLATE_NOOP3("IDS", "Umrechnen der gelesenen Daten ...", "IDS_105")},
      {119, QX_TRANSLATE_NOOP3("IDS", "  Aufzeichnung starten", "IDS_119")},
      {120, QX_TRANSLATE_NOOP3("IDS", "  Aufzeichnung stoppen", "IDS_120")},
      {123, QX_TRANSLATE_NOOP3("IDS", "Geänderte Aufzeichung (Grafikänderung) ", "IDS_123")},
      {124, QX_TRANSLATE_NOOP3("IDS", "Geänderte Aufzeichung (Datenänderung) ", "IDS_124")},
      {143, QX_TRANSLATE_NOOP3("IDS", "Möchten Sie die Datei überschreiben? ", "IDS_143")},
      {154, QX_TRANSLATE_NOOP3("IDS", "MeasureSpeed", "IDS_154")},
      {191, QX_TRANSLATE_NOOP3("IDS", "speichern ?", "IDS_191")},
      {200, QX_TRANSLATE_NOOP3("IDS", "Port: ", "IDS_200")},
      {201, QX_TRANSLATE_NOOP3("IDS", "Der Port wird schon von einem anderen Programm benutzt.", "IDS_201")},
      {202, QX_TRANSLATE_NOOP3("IDS", "Keine Berechtigung für den Port. Abhilfe: den Benutzer in die Gruppe \"dialout\" aufnehmen "
            "(sudo usermod -a -G dialout BENUTZERNAME, danach neu anmelden).", "IDS_202")},
      {203, QX_TRANSLATE_NOOP3("IDS", "Der Port ist nicht vorhanden (Gerät nicht angeschlossen oder Name falsch).", "IDS_203")},
      {204, QX_TRANSLATE_NOOP3("IDS", "Grund: ", "IDS_204")},
      {205, QX_TRANSLATE_NOOP3("IDS", "Das Gerät ist nicht mehr vorhanden, der Port wurde geschlossen. "
                                      "Die Aufzeichnung bleibt erhalten und kann gespeichert werden.", "IDS_205")},
      {206, QX_TRANSLATE_NOOP3("IDS", "Gerät nicht mehr vorhanden", "IDS_206")},
  };
  return t;
}

std::mutex gMu;
TMessageTranslator gTranslator;

// Copies the function under the lock and lets the caller run it after the lock is released. Run
// under gMu, a translator that itself asks for a text would lock the non-recursive mutex twice.
TMessageTranslator CurrentTranslator() {
  std::lock_guard<std::mutex> g(gMu);
  return gTranslator;
}
}  // namespace

const char* IDS_German(int n) {
  auto it = Table().find(n);
  // An unlisted number gives an empty literal instead of null, which lets IDS test the first
  // character right away.
  return it == Table().end() ? "" : it->second;
}

std::string IDS(int n) {
  const char* german = IDS_German(n);
  if (!*german) return german;
  // Kept in a local because the translator receives a bare pointer into it; a translator that
  // wants to keep the key beyond the call must copy it.
  const std::string id = "IDS_" + std::to_string(n);
  // The answer is returned as it is, so falling back to German for a missing entry is up to the
  // translator.
  if (auto fn = CurrentTranslator()) return fn("IDS", german, id.c_str());
  return german;
}

std::string TranslateText(const char* context, const std::string& german) {
  if (german.empty()) return german;
  // Null as third argument: context and text alone identify the entry here.
  if (auto fn = CurrentTranslator()) return fn(context, german.c_str(), nullptr);
  return german;
}

void SetMessageTranslator(TMessageTranslator translator) {
  std::lock_guard<std::mutex> g(gMu);
  // An empty function is stored like any other; the copies then test false and both lookups return
  // the German text.
  gTranslator = std::move(translator);
}
