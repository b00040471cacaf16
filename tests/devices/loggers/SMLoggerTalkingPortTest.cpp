// The UniLog and LipoWatch toolbox sessions on a port where a GPS talks (the port chosen by
// mistake), its sentences arriving in pieces as USB adapters hand them on: a piece that ends in
// "W" (western longitude) or in a checksum's "F" is no readiness answer. The wake-up gives up with
// one box, and a session whose settings read gets no valid block ends with one box too; nothing is
// written while the box waits or after it. The sentences are a real receiver's (skipped where its
// log is absent).
#include "ForwardingHost.h"
#include "NmeaReference.h"
#include "SMLoggerTestSupport.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A receiver west of Greenwich whose checksums end in "F" in places.
std::filesystem::path GpsLog() { return nmearef::LogDir() / "tr737A+.log"; }

std::vector<Bytes> Sentences() {
  std::vector<Bytes> out;
  std::istringstream in(nmearef::ReadFile(GpsLog()));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '$') out.push_back(line + "\r\n");
  }
  return out;
}

// Pieces that end right after each "W" and right after a checksum ending in "F".
std::vector<Bytes> CutAfterWAndF(const Bytes& s) {
  std::vector<Bytes> out;
  const size_t star = s.find('*');
  size_t from = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool w = s[i] == 'W';
    const bool sumF = star != Bytes::npos && i == star + 2 && s[i] == 'F';
    if (w || sumF) {
      out.push_back(s.substr(from, i + 1 - from));
      from = i + 1;
    }
  }
  if (from < s.size()) out.push_back(s.substr(from));
  return out;
}

// Each byte a piece of its own, as a cluster size of 1 hands them on (the LipoWatch's wake-up).
std::vector<Bytes> ByteByByte(const Bytes& s) {
  std::vector<Bytes> out;
  for (char c : s) out.push_back(Bytes(1, c));
  return out;
}

using TCut = std::function<std::vector<Bytes>(const Bytes&)>;

// The GPS at one sentence group a second, its pieces a millisecond apart; an open port hands them on.
struct TTalkingGps {
  std::vector<Bytes> pieces;
  size_t next = 0;
  TTalkingGps(const std::vector<Bytes>& sentences, const TCut& cut) {
    for (const Bytes& s : sentences)
      for (Bytes& p : cut(s)) pieces.push_back(std::move(p));
  }
  Bytes Piece() {
    const Bytes p = pieces[next];
    next = (next + 1) % pieces.size();
    return p;
  }
  void Talk(SMLoggerRig& rig, int ms) {
    for (int t = 0; t < ms; t += 1000) {
      int used = 0;
      for (int s = 0; s < 5; ++s) {
        do {
          if (ActiveSession().State().PortStatus != 0) rig.rx->Feed(pieces[next]);
          next = (next + 1) % pieces.size();
          rig.host.Advance(1);
          ++used;
        } while (pieces[(next + pieces.size() - 1) % pieces.size()].back() != '\n');
      }
      rig.host.Advance(std::max(1, 1000 - used));
    }
  }
};

struct TLogger {
  const char* name;
  uint8_t type;
};
const TLogger kLoggers[] = {{"UniLog", kTypeUniLog}, {"LipoWatch", kTypeLipoWatch}};

struct TSession {
  const char* name;
  void (TQXSMLoggerEngine::*button)();
};
const TSession kSessions[] = {{"Start Auslesen", &TQXSMLoggerEngine::ButtonDatenspeicherAuslesenClick},
                              {"Einstellungen auslesen", &TQXSMLoggerEngine::ButtonStartReadSettingsClick}};

// Presses the session's button; `quietMs` pass with the GPS silent, then it talks `ms`. The box
// that comes stays open ten seconds while the GPS talks on. Answers how much was written when the
// box came.
size_t PressWhileTheGpsTalks(SMLoggerRig& rig, TTalkingGps& gps, const TSession& session, int quietMs, int ms) {
  TBoxKeptOpenHost box(rig.host);
  size_t writtenAtBox = 0;
  box.whileOpen = [&] {
    writtenAtBox = rig.peer->written.size();
    gps.Talk(rig, 10000);
  };
  SetHost(&box);
  (rig.engine.get()->*session.button)();
  if (quietMs > 0) rig.host.Advance(quietMs);
  gps.Talk(rig, ms);
  SetHost(&rig.host);
  return writtenAtBox;
}

void OpenPortAsTheMainWindow(SMLoggerRig& rig) {
  rig.peer->onPortStatus = [](int s) {
    ActiveSession().State().PortStatus = s;
    for (int c = 0; c < kChannelCount; ++c) ActiveSession().Stream(c)->TelegramCounter = 1;
  };
}

}  // namespace

// No logger answers; the GPS's pieces end right after its "W"s and its checksums' "F"s, or come
// byte by byte. The wake-up is given up with one box, and only "T" was ever written.
TEST(SMLoggerTalkingPort, AGpsInPiecesGivesOneBoxAndThenNothingIsWritten) {
  if (!std::filesystem::exists(GpsLog())) GTEST_SKIP() << "no receiver log " << GpsLog().string();
  const std::vector<Bytes> sentences = Sentences();
  ASSERT_FALSE(sentences.empty());
  struct TCutCase {
    const char* name;
    TCut cut;
  };
  const TCutCase cuts[] = {{"cut after W and checksum F", CutAfterWAndF}, {"byte by byte", ByteByByte}};
  for (const TLogger& logger : kLoggers)
    for (const TCutCase& c : cuts)
      for (const TSession& session : kSessions) {
        SCOPED_TRACE(std::string(logger.name) + ", " + c.name + ", " + session.name);
        SMLoggerRig rig(logger.type);
        OpenPortAsTheMainWindow(rig);
        TTalkingGps gps(sentences, c.cut);
        // The log holds both kinds of piece end.
        const auto ends = [&](char e) {
          return std::any_of(gps.pieces.begin(), gps.pieces.end(), [e](const Bytes& p) { return p.back() == e; });
        };
        ASSERT_TRUE(ends('W') && ends('F'));
        const size_t writtenAtBox = PressWhileTheGpsTalks(rig, gps, session, 0, 30000);
        ASSERT_EQ(rig.host.shown.size(), 1u);
        EXPECT_EQ(rig.host.shown[0].text.rfind("Keine Antwort vom Gerät erhalten!", 0), 0u) << rig.host.shown[0].text;
        EXPECT_EQ(rig.peer->written.size(), writtenAtBox) << "written while or after the box was shown";
        for (const Bytes& w : rig.peer->written) EXPECT_EQ(w, "T") << "a piece of the GPS counted as ready";
        EXPECT_EQ(rig.engine->SessionState(), smSessionFehler);
        EXPECT_FALSE(rig.engine->SessionActive());
        EXPECT_EQ(ActiveSession().State().PortStatus, 0);
        EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
      }
}

// The logger is ready, but its settings read is answered by the GPS's pieces only: after 50
// invalid answers the session ends with one box, and nothing more is written.
TEST(SMLoggerTalkingPort, FiftyInvalidSettingsAnswersGiveOneBoxAndThenNothingIsWritten) {
  if (!std::filesystem::exists(GpsLog())) GTEST_SKIP() << "no receiver log " << GpsLog().string();
  const std::vector<Bytes> sentences = Sentences();
  for (const TLogger& logger : kLoggers)
    for (const TSession& session : kSessions) {
      SCOPED_TRACE(std::string(logger.name) + ", " + session.name);
      SMLoggerRig rig(logger.type);
      OpenPortAsTheMainWindow(rig);
      TTalkingGps gps(sentences, CutAfterWAndF);
      const Bytes readFrame = rig.engine->Policy().ReadFrame();
      rig.peer->script = [&](const Bytes& w) -> TFakeSerialPeer::Answers {
        if (w == "T") return {{"F"}};
        if (w == readFrame) return {{gps.Piece()}};
        return {};
      };
      const size_t writtenAtBox = PressWhileTheGpsTalks(rig, gps, session, 5000, 10000);
      ASSERT_EQ(rig.host.shown.size(), 1u);
      EXPECT_EQ(rig.host.shown[0].text, "Keine gültigen Einstellungen vom Gerät erhalten!\n\r\n\rBitte Verbindung überprüfen!");
      EXPECT_EQ(rig.peer->written.size(), writtenAtBox) << "written while or after the box was shown";
      EXPECT_EQ(std::count(rig.peer->written.begin(), rig.peer->written.end(), readFrame), 50);
      EXPECT_EQ(rig.engine->SessionState(), smSessionFehler);
      EXPECT_EQ(ActiveSession().State().PortStatus, 0);
      EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
    }
}

// The logger's own answers still wake it: "W" alone restarts the wait, "F" alone is ready, also
// after a GPS piece that came before the last "T".
TEST(SMLoggerTalkingPort, TheLoggersLoneLettersStillCount) {
  for (const TLogger& logger : kLoggers) {
    SCOPED_TRACE(logger.name);
    SMLoggerRig rig(logger.type);
    OpenPortAsTheMainWindow(rig);
    int ts = 0;
    rig.peer->script = [&](const Bytes& w) -> TFakeSerialPeer::Answers {
      if (w != "T") return {};
      ++ts;
      // The first "T" meets a GPS piece ending in "F"; then the logger is busy, then ready.
      if (ts == 1) return {{"$GPGGA,071736.000,4404.1316,N,12118.8445,W,1,4,5.21,1134.4,M,-19.6,M,,*5F"}};
      return {{ts < 4 ? "W" : "F"}};
    };
    rig.engine->ButtonStartReadSettingsClick();
    rig.host.Advance(3000);
    const Bytes readFrame = rig.engine->Policy().ReadFrame();
    EXPECT_EQ(ts, 4);
    EXPECT_NE(std::find(rig.peer->written.begin(), rig.peer->written.end(), readFrame), rig.peer->written.end());
    EXPECT_EQ(rig.engine->WakePhase, 2);
  }
}
