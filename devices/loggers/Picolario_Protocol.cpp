#include "Picolario_Protocol.h"

#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "ToolboxPort.h"

#include <algorithm>

namespace {

constexpr uint8_t kAA = 0xAA;
constexpr int kLoopLimitMs = 20000;

}  // namespace

uint8_t PicolarioXorChecksum(const Bytes& block) {
  if (block.empty()) return 0;
  uint8_t x = static_cast<uint8_t>(block[0]);
  for (size_t i = 1; i + 1 < block.size(); ++i) x ^= static_cast<uint8_t>(block[i]);
  return x;
}

TQXPicolarioProtocol::TQXPicolarioProtocol(IQXReceiveContext& session, ICoreHost& host)
    : host_(host),
      loop_(host.CreateTimer()),
      silence_(host.CreateTimer()),
      finish_(host.CreateTimer()),
      session_(session) {
  silence_->SetInterval(1000);
  silence_->SetOnTimer([this] { OnSilence(); });
  finish_->SetInterval(1);
  finish_->SetOnTimer([this] {
    finish_->SetEnabled(false);
    ShowReadOutResult(session_.State());
  });
}

void TQXPicolarioProtocol::Send(uint8_t byte) { Send(Bytes(1, static_cast<char>(byte))); }

void TQXPicolarioProtocol::Send(const Bytes& bytes) {
  if (IToolboxPort* p = ToolboxPort()) p->Write(bytes);
}

void TQXPicolarioProtocol::AnzahlLogsLesen() {
  IToolboxPort* p = ToolboxPort();
  if (!p || !p->Active()) {
    ShowMessageBox(TMsgKind::Error, TranslateText("TQXPicolarioProtocol", "Der serielle Port ist nich geöffnet!") + "\n\r\n\r" +
                                        TranslateText("TQXPicolarioProtocol", "Bitte erst in Quorvix den Port öffnen!"));
    SiDevice->LogDebug(
        "Picolario_AnzahlLogsLesenClick -> Der serielle Port ist nich geöffnet! Bitte erst in Quorvix den Port öffnen!");
    return;
  }
  // The count's AAh pairs would meet the read-out's acceptances and take over its request loop.
  if (reading_) {
    ShowMessageBox(TMsgKind::Information,
                   RefusedWhileRunning(TranslateText("TQXPicolarioProtocol", "Aufzeichnung auslesen")), "Quorvix", mbOK);
    return;
  }
  counting_ = true;
  // The loop is the count's now: a request loop left running after a read-out ended ends here.
  if (!reading_) requesting_ = false;
  loopStart_ = host_.TickMs();
  loopStage_ = 0;
  loop_->SetOnTimer([this] { CountStep(); });
  CountStep();
}

// AAh, 30 ms, AAh, 500 ms, while the count is awaited and for at most 20 s.
void TQXPicolarioProtocol::CountStep() {
  loop_->SetEnabled(false);
  if (!counting_) return;
  if (loopStage_ == 0 && host_.TickMs() - loopStart_ >= kLoopLimitMs) {
    counting_ = false;
    ShowMessage(TranslateText("TQXPicolarioProtocol", "Timeout !"));
    return;
  }
  Send(kAA);
  loop_->SetInterval(loopStage_ == 0 ? 30 : 500);
  loopStage_ = 1 - loopStage_;
  loop_->SetEnabled(true);
}

void TQXPicolarioProtocol::AufzeichnungLesen() {
  IToolboxPort* p = ToolboxPort();
  if (!p || !p->Active() || view_.Aufzeichnungen <= 0) {
    const std::string lines[] = {TranslateText("TQXPicolarioProtocol", "Eines der folgenden Probleme ist aufgetreten:"), "",
                                 TranslateText("TQXPicolarioProtocol", "- Der serielle Port ist nich geöffnet. -> Bitte den Port öffnen."),
                                 TranslateText("TQXPicolarioProtocol", "- Es sind keine Aufzeichnungen vorhanden."),
                                 TranslateText("TQXPicolarioProtocol", "- Die Anzahl der Aufzeichnungen wurde noch nicht ausgelesen."),
                                 TranslateText("TQXPicolarioProtocol", "   -> Auf \"Anzahl Aufzeichnungen auslesen\" klicken.")};
    std::string box, log;
    for (const std::string& l : lines) {
      box += (box.empty() ? "" : "\n\r") + l;
      log += (log.empty() ? "" : " ") + l;
    }
    ShowMessageBox(TMsgKind::Error, box);
    SiDevice->LogDebug("Picolario_AufzeichnungLesenClick -> " + log);
    return;
  }
  // A count still asked for: its answer would come among the read-out's blocks.
  if (counting_) {
    ShowMessageBox(TMsgKind::Information,
                   RefusedWhileRunning(TranslateText("TQXPicolarioProtocol", "Anzahl Aufzeichnungen auslesen")), "Quorvix",
                   mbOK);
    return;
  }
  session_.State().AnzeigeUnterdruecken = true;
  p->SetAnzeigeUnterdruecken(true);
  first_ = true;
  view_.LesenEnabled = false;
  reading_ = requesting_ = true;
  repeated_ = false;
  view_.Telegramme = 0;
  Notify();
  loopStart_ = host_.TickMs();
  loopStage_ = 0;
  loop_->SetOnTimer([this] { RequestStep(); });
  RequestStep();
}

// AAh r, 50 ms, AAh r, 500 ms (then the silence time-out runs), until the first block or 20 s; a
// read-out ended by its silence does not end the requests.
void TQXPicolarioProtocol::RequestStep() {
  loop_->SetEnabled(false);
  if (!requesting_) return;
  // After each pair's pause the silence time-out runs (a running one is not restarted).
  if (loopStage_ == 0 && host_.TickMs() > loopStart_ && !silence_->Enabled()) silence_->SetEnabled(true);
  if (loopStage_ == 0 && host_.TickMs() - loopStart_ >= kLoopLimitMs) {
    requesting_ = false;
    ShowMessage(TranslateText("TQXPicolarioProtocol", "Timeout !"));
    return;
  }
  const int r = std::clamp(view_.Gewaehlt + 1, 1, 255);
  Send(Bytes{static_cast<char>(kAA), static_cast<char>(r)});
  loop_->SetInterval(loopStage_ == 0 ? 50 : 500);
  loopStage_ = 1 - loopStage_;
  loop_->SetEnabled(true);
}

void TQXPicolarioProtocol::Received(const Bytes& b, std::vector<Bytes>& telegrams) {
  silence_->SetEnabled(false);
  const size_t L = b.size();
  auto at = [&](size_t i) { return static_cast<uint8_t>(b[i]); };
  if (L == 4 && at(0) == kAA && at(2) == kAA && at(1) == at(3)) {
    if (at(1) > 0) {
      view_.FlugAnzahl = std::to_string(at(1));
      view_.Aufzeichnungen = at(1);
      view_.Gewaehlt = 0;
      counting_ = false;
      Notify();
    }
    return;
  }
  // Blocks outside a read-out are not evaluated; one that answers the requests still going on
  // after a read-out ended by its silence is.
  if (!(reading_ || requesting_) || L == 0) return;
  const uint8_t check = PicolarioXorChecksum(b);
  // A single byte would check itself: it is no matching block.
  if (L < 2 || at(L - 1) != check) {
    if (releasing_) {  // released: nothing more is asked
      releasing_ = false;
      return;
    }
    Send(static_cast<uint8_t>(check + 1));
    silence_->SetEnabled(true);
    return;
  }
  requesting_ = false;
  const bool last = L <= 30;
  if (!last && !releasing_) {
    Send(check);
    lastAck_ = check;
  }
  for (size_t k = 0; k + 3 <= L - 1; k += 3) {
    telegrams.push_back(b.substr(k, 3) + static_cast<char>(first_ ? 0x80 : 0x00));
    first_ = false;
    ++view_.Telegramme;
  }
  Notify();
  if (releasing_) releasing_ = false;  // the block awaited came: the release ends the read-out
  else if (last) EndReadOut();
  else silence_->SetEnabled(true);
}

void TQXPicolarioProtocol::EndReadOut() {
  silence_->SetEnabled(false);
  reading_ = requesting_ = false;
  view_.LesenEnabled = true;
  Notify();
  // After the receive path has evaluated the block's records.
  finish_->SetEnabled(true);
}

void TQXPicolarioProtocol::OnSilence() {
  if (reading_) {
    if (repeated_) {
      // The request pair goes on until its 20 s (then "Timeout !").
      const bool asking = requesting_;
      EndReadOut();
      requesting_ = asking;
      return;
    }
    Send(lastAck_);
    repeated_ = true;
  }
  if (counting_) counting_ = false;
  if (!reading_ && !counting_) {
    view_.LesenEnabled = true;
    silence_->SetEnabled(false);
    Notify();
  }
}

void TQXPicolarioProtocol::Release() {
  loop_->SetEnabled(false);
  // The block the altimeter sends for the last acceptance is still taken, within the read-out's
  // silence time; no further acceptance goes out.
  if (reading_ && !requesting_ && silence_->Enabled()) {
    const int ms = silence_->Interval();
    silence_->SetEnabled(false);
    releasing_ = true;
    DelayWhile([this] { return releasing_ && reading_; }, ms);
    releasing_ = false;
  }
  StopAll();
}

void TQXPicolarioProtocol::StopAll() {
  loop_->SetEnabled(false);
  silence_->SetEnabled(false);
  counting_ = false;
  const bool ending = reading_ || requesting_ || finish_->Enabled();
  reading_ = requesting_ = false;
  finish_->SetEnabled(false);
  if (ending) ShowReadOutResult(session_.State());
}

void TQXPicolarioProtocol::Cut() {
  if (!CutByPortClose()) return;
  StopAll();
  view_.LesenEnabled = true;
  Notify();
}
