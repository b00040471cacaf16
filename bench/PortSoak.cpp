// Soak of the running window: telegrams of the example Telemask charger through a pseudo-terminal
// at a fixed rate into the port opened with recording, AutoSave on at its shortest interval with
// backups. At the end every telegram must be stored, in order; the resident memory is reported
// beside the size of the recording.
//
//   qx_soak_port [telegrams=2000000] [per_second=5000]
//
// Exit code 0 when sent = stored with the counters 1..n in order, 1 otherwise.
#include "PtyWindow.h"
#include "QxrFile.h"
#include "RecordTrailer.h"
#include "RecordingFiles.h"
#include "Session.h"

#include <QApplication>
#include <QTimer>

#include <sys/stat.h>

#include <cstdlib>

namespace {

// Counters of the stored variable-length records that do not follow 1, 2, 3, ...
int64_t OutOfOrder(const Bytes& daten) {
  int64_t bad = 0;
  uint32_t want = 1;
  for (size_t pos = 0; pos + 4 <= daten.size();) {
    uint32_t len = 0;
    for (int i = 0; i < 4; ++i) len |= static_cast<uint32_t>(static_cast<uint8_t>(daten[pos + i])) << (8 * i);
    if (len < 8 || len > daten.size() - pos - 4) return bad + 1;
    const TQXRecordTrailer t = ReadRecordTrailerAt(daten, pos + 4 + len - kRecordTrailerSize);
    if (t.Counter != want) ++bad;
    want = t.Counter + 1;
    pos += 4 + len;
  }
  return bad;
}

int64_t Mtime(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  const int n = argc > 1 ? std::atoi(argv[1]) : 2000000;
  const double rate = argc > 2 ? std::atof(argv[2]) : 5000;

  bench::PtyWindow w("soak");
  if (!w.TelemaskChosen()) {
    std::fprintf(stderr, "Telemask device not chosen\n");
    return 2;
  }
  GlobalSettings().AutoSave_Use = true;
  GlobalSettings().AutoSave_Minutes = 1;  // the shortest interval the settings allow
  GlobalSettings().Autosave_BackupFile = true;
  w.app->Files().ApplyAutoSaveSettings();
  if (!w.OpenRecording()) {
    std::fprintf(stderr, "port %s not opened\n", w.pty.name.c_str());
    return 2;
  }
  const std::string temp = AutoSaveTempFile(w.root.string(), 1);
  const long rss0 = bench::CurrentRssKb();
  std::printf("soak: %d telegrams at %.0f/s through %s, AutoSave every minute into %s\n", n, rate,
              w.pty.name.c_str(), temp.c_str());
  std::fflush(stdout);

  int autoSaves = 0;
  int64_t lastMtime = 0;
  QTimer wake;
  wake.start(50);
  const auto t0 = std::chrono::steady_clock::now();
  auto lastProgress = t0, lastReport = t0;
  int64_t seen = 0;
  int sent = 0;
  {
    bench::PtyWriter writer(w.pty.master, n, rate);
    while (true) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      const auto now = std::chrono::steady_clock::now();
      if (const int64_t m = Mtime(temp); m != lastMtime) {
        lastMtime = m;
        ++autoSaves;
      }
      const int64_t counted = bench::PtyWindow::Counted();
      if (counted != seen) {
        seen = counted;
        lastProgress = now;
      }
      if (now - lastReport >= std::chrono::seconds(30)) {
        lastReport = now;
        const size_t daten = ActiveSession().Stream(0) ? ActiveSession().Stream(0)->Daten.size() : 0;
        std::printf("%6.0f s: sent %d, counted %lld, recording %.1f MB, resident +%.1f MB, AutoSaves %d\n",
                    std::chrono::duration<double>(now - t0).count(), writer.Sent(), static_cast<long long>(counted),
                    daten / 1e6, (bench::CurrentRssKb() - rss0) / 1024.0, autoSaves);
        std::fflush(stdout);
      }
      if (writer.Done() && counted >= writer.Sent()) break;
      if (now - lastProgress > std::chrono::seconds(60)) break;  // nothing arrives any more
    }
    sent = writer.Sent();
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  w.app->Files().WaitAutoSave();
  const TQXLogMemoryStream& s = *ActiveSession().Stream(0);
  const int64_t stored = LogStream_RecordCount(s);
  const int64_t disorder = OutOfOrder(s.Daten);
  const long rss1 = bench::CurrentRssKb();
  const double recordingMb = s.Daten.size() / 1e6;
  // The last AutoSave as it lies on disk.
  int64_t inFile = -1;
  if (w.app->Files().AutoSave()) w.app->Files().WaitAutoSave();
  {
    TQXLogStreamSlot peek;
    if (LogStream_PeekFile(temp, peek)) inFile = LogStream_RecordCount(*peek);
  }
  std::printf("soak done after %.0f s: sent %d, stored %lld, lost %lld, out of order %lld, AutoSaves %d (%s), "
              "last AutoSave file %lld records, message boxes %d\n",
              secs, sent, static_cast<long long>(stored), static_cast<long long>(sent - stored),
              static_cast<long long>(disorder), autoSaves, w.app->Files().AutoSaveFault().empty() ? "no fault" : "FAULT",
              static_cast<long long>(inFile), w.host.boxes.load());
  std::printf("memory: resident +%.1f MB for a recording of %.1f MB (%.2f x)\n", (rss1 - rss0) / 1024.0, recordingMb,
              recordingMb > 0 ? (rss1 - rss0) / 1024.0 / recordingMb : 0.0);
  return sent == n && stored == sent && disorder == 0 ? 0 : 1;
}
