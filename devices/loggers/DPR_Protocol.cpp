/*
 * Runs the serial dialogue with the logger and translates between its bytes and the program's
 * settings and records. A job first asks RefusedWhileJob, which also opens the port, then marks
 * requests in table_ and starts it. Sending a request sets lastCommand_, and Received picks the
 * decoder by that number before it steps the table on. The settings answer has to come before the
 * memory image, because Decode_Settings stores in content_ the layout by which DPRCutImage cuts
 * the image. Writing settings runs partly beside the table, in two stages driven by the pause_
 * timer.
 */
#include "DPR_Protocol.h"

#include "DPR_Logger.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "SysUtils.h"
#include "ToolboxPort.h"

#include <algorithm>
#include <array>

namespace {

// Offset 3 of the block by threshold 3..20 A: the 50 A and the 100 A loggers.
constexpr std::array<uint8_t, 18> kTrigger50 = {24, 32, 40, 48, 57, 65, 73, 81, 89,
                                                97, 106, 114, 122, 130, 143, 146, 155, 163};
constexpr std::array<uint8_t, 18> kTrigger100 = {12, 16, 20, 24, 28, 32, 36, 40, 44,
                                                 48, 53, 57, 61, 65, 69, 73, 77, 81};

int Clamp(int v, int lo, int hi) { return std::min(hi, std::max(lo, v)); }

}  // namespace

// Starts from a block of zeros, so an offset that no branch writes is sent as 0. Numbers wider
// than a byte go high byte first. The values are clamped here again, so settings outside the
// slider ranges cannot spill into neighbouring bytes.
Bytes DPRSettingsBlock(const TQXDPRSettings& s, int version, uint8_t type) {
  Bytes b(version == 1 ? 19 : 21, '\0');
  auto put = [&](size_t at, int v) { b[at] = static_cast<char>(v & 0xFF); };
  const int n = Clamp(s.Samples, 1, 50);
  // The time between two samples in ms. Integer division cuts off the fraction, so 15 samples
  // would give 66 where 66.67 rounds to 67; hence the special case. One sample per second gives
  // 1000, sent as 3 and 232.
  const int interval = n == 15 ? 67 : 1000 / n;
  put(0, interval / 256);
  put(1, interval % 256);
  put(2, (s.Current ? 0x01 : 0) | (s.Voltage ? 0x02 : 0) | (s.Temp1 ? 0x04 : 0) | (s.Temp2 ? 0x08 : 0) |
             (s.HiRes ? 0x80 : 0) | (version == 2 && s.Speed ? 0x10 : 0));
  // Bit 7 of offset 4 tells the two trigger kinds apart. A threshold of 10 A is sent as 138, with
  // the table entry at index 7 in offset 3 (81 or 40, depending on the type); other types leave
  // offset 3 at 0. A delay of 30 s is sent as 28, and the longest, 129 s, as 127, which keeps bit
  // 7 clear.
  if (s.TriggerCurrent) {
    const int a = Clamp(s.Trigger, 3, 20);
    if (type == 47 || type == 49) put(3, kTrigger50[static_cast<size_t>(a - 3)]);
    else if (type == 48 || type == 50) put(3, kTrigger100[static_cast<size_t>(a - 3)]);
    put(4, 128 + a);
  } else {
    put(4, Clamp(s.Trigger, 2, 129) - 2);
  }
  // The alarm value is stored 4 higher than the slider: 404 becomes 408, sent as 1 and 152. A
  // disabled alarm still sends the 4, so that DPRSettingsOf reads it back as 0.
  if (s.AlarmCurrent) {
    const int v = Clamp(s.AlarmI, 0, 404) + 4;
    put(5, v / 256);
    put(6, v % 256);
  } else {
    put(6, 4);
  }
  if (s.AlarmVoltage) {
    const int v = Clamp(s.AlarmU, 0, 911);
    put(7, v / 256);
    put(8, v % 256);
  }
  // Stored inverted: 50 is sent as 205. A disabled alarm leaves the byte at 0, which reads back as
  // 255.
  if (s.AlarmTemp) put(10, 255 - Clamp(s.AlarmT, 0, 255));
  put(15, (s.AlarmCurrent ? 0x01 : 0) | (s.AlarmVoltage ? 0x02 : 0) | (s.AlarmTemp ? 0x04 : 0));
  put(16, n - 1);
  // The checksum stands right behind the summed bytes and the closing X behind it: offsets 17 and
  // 18 in version 1, 19 and 20 in version 2. The sum must therefore be formed after the last put
  // of a data byte.
  const size_t sumEnd = version == 1 ? 17 : 19;
  if (version == 2) {
    put(17, Clamp(s.Pulses, 1, 256) - 1);
    put(18, 0x28);
  }
  int sum = 0;
  for (size_t i = 0; i < sumEnd; ++i) sum += static_cast<uint8_t>(b[i]);
  put(sumEnd, sum % 256);
  b[sumEnd + 1] = 'X';
  return b;
}

// The reverse of DPRSettingsBlock for the trigger and the alarms; channels, samples and pulses
// come from DPRLayoutOf. Values are clamped to the ranges of the sliders, so a short or odd answer
// still gives settings the window can show.
TQXDPRSettings DPRSettingsOf(const Bytes& a, int version) {
  const TQXFieldReader f(a);
  const TQXDPRLayout l = DPRLayoutOf(a, version);
  TQXDPRSettings s;
  s.Current = l.Current;
  s.Voltage = l.Voltage;
  s.Temp1 = l.Temp1;
  s.Temp2 = l.Temp2;
  s.HiRes = l.HiRes;
  s.Speed = l.Speed;
  const int trig = f.Byte(4);
  s.TriggerCurrent = trig & 0x80;
  // Undoes the coding of offset 4: 138 has bit 7 set and gives 10 A, 28 gives 30 s.
  s.Trigger = s.TriggerCurrent ? Clamp(trig - 128, 3, 20) : Clamp(trig + 2, 2, 129);
  // The clamp also catches a missing alarm value: two zero bytes would give -4 and become 0.
  s.AlarmI = Clamp(f.Byte(5) * 256 + f.Byte(6) - 4, 0, 404);
  s.AlarmU = Clamp(f.Byte(7) * 256 + f.Byte(8), 0, 911);
  s.AlarmT = 255 - f.Byte(10);
  const uint8_t alarms = f.Byte(15);
  s.AlarmCurrent = alarms & 0x01;
  s.AlarmVoltage = alarms & 0x02;
  s.AlarmTemp = alarms & 0x04;
  s.Samples = Clamp(l.Samples, 1, 50);
  s.Pulses = l.Pulses;
  return s;
}

// Corrects the settings in place, in a fixed order: first an empty selection, then speed against
// temperatures, then the alarms. The box just clicked wins a conflict between speed and
// temperatures.
std::string DPRMinCheck(TQXDPRSettings& s, TQXDPRBox sender, int version) {
  const bool v2 = version == 2;
  auto flag = [&](TQXDPRBox b) -> bool& {
    switch (b) {
      case TQXDPRBox::Current: return s.Current;
      case TQXDPRBox::Voltage: return s.Voltage;
      case TQXDPRBox::Temp1: return s.Temp1;
      case TQXDPRBox::Temp2: return s.Temp2;
      case TQXDPRBox::HiRes: return s.HiRes;
      default: return s.Speed;
    }
  };
  auto channels = [&] { return s.Current + s.Voltage + s.Temp1 + s.Temp2 + (v2 && s.Speed); };
  // Counted before any correction. The higher resolution is no channel of its own, so a selection
  // of it alone counts as 0.
  const int count = channels();
  // Unticking the last channel ticks it again.
  if (count == 0) flag(sender) = true;
  if (v2) {
    if (sender == TQXDPRBox::Speed && s.Speed) s.Temp1 = s.Temp2 = false;
    if ((sender == TQXDPRBox::Temp1 || sender == TQXDPRBox::Temp2) && (s.Temp1 || s.Temp2)) s.Speed = false;
  }
  std::string warning;
  if (s.AlarmCurrent || s.AlarmVoltage || s.AlarmTemp) {
    // With an alarm on, a single channel is joined by the current: voltage alone becomes current
    // and voltage.
    if (count == 1) s.Current = true;
    if (s.Temp2 || (v2 && s.Speed))
      warning = v2 ? TranslateText("TQXDPRProtocol", "Wenn Warnungen aktiviert sind sind Drehzahl bzw. Temperatur 2 nicht verfügbar !")
                   : TranslateText("TQXDPRProtocol", "Wenn Warnungen aktiviert sind ist Temperatur 2 nicht verfügbar !");
    s.Temp2 = false;
    if (v2) s.Speed = false;
  }
  // Temperature 2 (or the higher resolution alone) as the last channel would leave none.
  if (channels() == 0) s.Current = true;
  return warning;
}

// Divides the image size by the bytes of one sample and by the samples per second. Speed takes two
// bytes, the others one each. Current and voltage at 10 samples give 32705 / 2 / 10, cut to 1635
// seconds, which DPRCalcTime shows as 0:27:15. At least one byte is assumed, so an empty selection
// does not divide by zero.
int DPRRecordSeconds(const TQXDPRSettings& s, int version) {
  int n = s.Current + s.Voltage + s.Temp1 + s.Temp2 + s.HiRes + (version == 2 && s.Speed ? 2 : 0);
  n = std::max(1, n);
  return static_cast<int>(static_cast<double>(kDPRImageSize) / n / Clamp(s.Samples, 1, 50));
}

std::string DPRCalcTime(const TQXDPRSettings& s, int version) {
  const int t = DPRRecordSeconds(s, version);
  return Format("%d:%.2d:%.2d", {t / 3600, t / 60 % 60, t % 60});
}

TQXDPRShown DPRShown(const TQXDPRSettings& s, uint8_t type) {
  const int range = type == 48 || type == 50 ? 2 : type == 51 ? 3 : 1;
  return {std::to_string(s.Samples), std::to_string(s.Pulses), Format("%2.2f", {(s.AlarmI + 4) * 0.122549019 * range}),
          Format("%2.2f", {s.AlarmU * 0.032941822}), Format("%3.1f", {s.AlarmT * 0.36862745 + 6})};
}

// Walks through the image record by record. Current, voltage and higher resolution fill a byte
// each in each record, while temperatures or speed are appended to each record that completes a
// second. With current, voltage and temperature 1 at 10 samples, nine records of 2 bytes are
// followed by one of 3. Without any fast channel a record holds just the slow bytes.
std::vector<Bytes> DPRCutImage(const Bytes& image, const TQXDPRContent& c, int version, bool cutShort) {
  std::vector<Bytes> out;
  out.push_back(c.Answer);
  const int fast = c.Current + c.Voltage + c.HiRes;
  int slow = c.Temp1 + c.Temp2;
  // Speed counts as two slow bytes, and only where no temperature is recorded.
  if (version == 2 && slow == 0 && c.Speed) slow = 2;
  // A layout without channels cuts nothing.
  if (fast + slow == 0) return out;
  const int samples = std::max(1, c.Samples);
  int sample = 0;
  size_t pos = 0;
  auto ff = [&](size_t at) { return static_cast<uint8_t>(image[at]) == 0xFF; };
  // A whole image ends in its end marks; one cut short may end in any record.
  while (image.size() - pos >= (cutShort ? 1 : 5)) {
    size_t len = static_cast<size_t>(fast);
    if (fast > 0 && slow > 0) {
      if (++sample == samples) {
        len = static_cast<size_t>(fast + slow);
        sample = 0;
      }
    } else if (fast == 0) {
      len = static_cast<size_t>(slow);
    }
    // An incomplete record at the end is dropped. The check also keeps pos within the image, so
    // the unsigned differences cannot wrap round.
    if (image.size() - pos < len) break;
    out.push_back(image.substr(pos, len));
    pos += len;
    // Six bytes of FF behind a record end a recording run. If two more bytes follow and neither is
    // FF, another run begins: the settings answer goes out again in front of it and the count of
    // samples starts at zero. Otherwise the rest of the image is unused memory and the cutting
    // stops.
    if (image.size() - pos >= 6 && std::all_of(image.begin() + static_cast<std::ptrdiff_t>(pos),
                                               image.begin() + static_cast<std::ptrdiff_t>(pos + 6),
                                               [](char b) { return static_cast<uint8_t>(b) == 0xFF; })) {
      pos += 6;
      if (image.size() - pos < 2 || ff(pos) || ff(pos + 1)) break;
      out.push_back(c.Answer);
      sample = 0;
    }
  }
  return out;
}

// --- The protocol ----------------------------------------------------------------------------------

TQXDPRProtocol::TQXDPRProtocol(IQXReceiveContext& session, int version, uint8_t type, ICoreHost& host)
    : version_(version), type_(type), table_({}, host), pause_(host.CreateTimer()), session_(session) {
  SetSendStrings();
  table_.SetTimeout(10000);
  table_.send = [this](size_t i, const Command& c) {
    SiDevice->LogLazy(TSiLevel::Debug,
                      [&] { return "Sende: " + std::to_string(i + 1) + " : " + StrToReadableAscii(c.cmd); });
    // Table positions count from 0 and the request numbers from 1, so position 6 becomes
    // kSettings. The number is set before the bytes go out, since Received judges the next chunk
    // by it.
    lastCommand_ = static_cast<int>(i) + 1;
    WriteData(c.cmd);
  };
  table_.onTimeout = [this] { OnTimeout(); };
  pause_->SetOnTimer([this] { WriteStep(); });
}

uint8_t TQXDPRProtocol::Type() const {
  if (type_ != 0) return type_;
  const TQXDevice* d = session_.Device();
  return d ? d->DeviceType : 0;
}

void TQXDPRProtocol::SetSendStrings() {
  table_.SetTable({{"??????????"}, {"F"}, {"E"}, {"s"}, {"T"}, {"p"}, {"V"}, {"U"}, {"C"}, {"X"}});
}

// Leaves just the identification request in use, so each job calls this before its own Use calls.
// It also clears settingsWritten_, which is why WriteStep sets that flag afterwards.
void TQXDPRProtocol::ResetUse() {
  table_.DropRange(1, 9);
  table_.Use(0, true);
  settingsWritten_ = false;
}

// Status 2 is the open port. Without a port object the status counts as 0 and the error is shown.
bool TQXDPRProtocol::CheckPortStatus() {
  IToolboxPort* port = ToolboxPort();
  const int before = port ? port->PortStatus() : 0;
  if (port && before != 2) port->SetPortStatus(2);
  if (port && port->PortStatus() == 2) {
    if (before != 2) {
      // The state to go back to is the one before the first job that changed it.
      if (!portChanged_) rememberedPort_ = before;
      portChanged_ = true;
    }
    return true;
  }
  ShowMessageBox(TMsgKind::Error, TranslateText("TQXDPRProtocol", "Aufzeichnung konnte nicht aktiviert werden!") + "\n\r\n\r" +
                                      TranslateText("TQXDPRProtocol", "Fehler bei Öffnen des ComPorts!"));
  SiDevice->LogDebug(
      "CheckPortStatus -> Aufzeichnung konnte nicht aktiviert werden! Fehler bei Öffnen des ComPorts!");
  return false;
}

void TQXDPRProtocol::StartJob() {
  pause_->SetEnabled(false);
  writeStage_ = 0;
  image_.clear();
}

// The time-out is armed before the write and even without a port, so a job whose bytes go nowhere
// still ends in OnTimeout.
void TQXDPRProtocol::WriteData(const Bytes& data) {
  table_.ArmTimeout();
  if (IToolboxPort* port = ToolboxPort()) {
    port->Write(data);
    port->ShowSending();
  }
}

void TQXDPRProtocol::SendeSequenz() { table_.Step(); }

bool TQXDPRProtocol::RefusedWhileReading() const {
  if (lastCommand_ != kSpeicher) return false;
  ShowMessageBox(TMsgKind::Information, RefusedWhileRunning(TranslateText("TQXDPRProtocol", "Datenspeicher Auslesen")),
                 "Quorvix", mbOK);
  return true;
}

std::string TQXDPRProtocol::Running() const {
  if (lastCommand_ == kSpeicher) return TranslateText("TQXDPRProtocol", "Datenspeicher Auslesen");
  // Three kinds of waiting count: the pauses while settings are written, an answer the table
  // awaits, and the clearing, which is sent past the table and so shows only by its armed
  // time-out.
  const bool waits = writeStage_ != 0 || table_.Awaited() != TQXSendTable::kNone ||
                     (lastCommand_ == kLoeschen && table_.TimeoutArmed());
  return waits && job_ ? TranslateText("TQXDPRProtocol", job_) : "";
}

bool TQXDPRProtocol::RefusedWhileJob(const char* job) {
  // Another job's answers are due: the new one would drop its requests, and each answer would be
  // taken for the one asked after it (a read-out's image would begin with a settings block).
  if (const std::string running = Running(); !running.empty()) {
    ShowMessageBox(TMsgKind::Information, RefusedWhileRunning(running), "Quorvix", mbOK);
    return true;
  }
  if (!CheckPortStatus()) return true;
  // Set only once the job is accepted, so a refused click does not rename the one that runs.
  job_ = job;
  return false;
}

void TQXDPRProtocol::Button1Click() {
  if (RefusedWhileJob(QX_TRANSLATE_NOOP("TQXDPRProtocol", "Version und Einstellungen auslesen"))) return;
  StartJob();
  ResetUse();
  table_.Use(1);
  table_.Use(6);
  table_.Start(0);
}

void TQXDPRProtocol::ButtonDatenspeicherAuslesenClick() {
  if (RefusedWhileJob(QX_TRANSLATE_NOOP("TQXDPRProtocol", "Datenspeicher Auslesen"))) return;
  StartJob();
  ResetUse();
  view_.Progress = 0;
  Notify();
  // The order of the table matters here: the element count comes first and can drop the rest, and
  // the settings must be known before the image arrives.
  table_.Use(1);
  table_.Use(2);
  table_.Use(6);
  table_.Use(7);
  table_.Start(0);
}

void TQXDPRProtocol::ButtonSpeicherLoeschenClick() {
  if (RefusedWhileJob(QX_TRANSLATE_NOOP("TQXDPRProtocol", "Datenspeicher Löschen"))) return;
  StartJob();
  ResetUse();
  // This command does not pass through the table's send, so its number has to be set by hand.
  lastCommand_ = kLoeschen;
  SiDevice->LogDebug("Sende: CX -> löschen");
  table_.SetPosition(0);
  WriteData("CX");
}

void TQXDPRProtocol::Button2Click() {
  if (RefusedWhileJob(QX_TRANSLATE_NOOP("TQXDPRProtocol", "Einstellungen setzen"))) return;
  StartJob();
  WriteData("P");
  // The block follows after 100 ms, the read-back 500 ms later; answers keep being handled.
  writeStage_ = 1;
  pause_->SetInterval(100);
  pause_->SetEnabled(true);
}

void TQXDPRProtocol::WriteStep() {
  // Stopped first, so each interval fires once; stage 1 starts the timer again for stage 2.
  pause_->SetEnabled(false);
  if (writeStage_ == 1) {
    // The settings are taken now and not at the click, so a change made during the first pause is
    // written too.
    const Bytes block = DPRSettingsBlock(view_.Settings, version_, Type());
    const size_t sumAt = block.size() - 2;
    SiMain().LogLazy(TSiLevel::Message, [&] { return "Settings : " + StrToHex(block); });
    SiMain().LogLazy(TSiLevel::Message,
                     [&] { return Format("Checksumme : %.4X", {static_cast<uint8_t>(block[sumAt])}); });
    lastCommand_ = kUpload;
    WriteData(block);
    writeStage_ = 2;
    pause_->SetInterval(500);
    pause_->SetEnabled(true);
  } else if (writeStage_ == 2) {
    writeStage_ = 0;
    ResetUse();
    // Makes Decode_Settings report the success when the read-back arrives.
    settingsWritten_ = true;
    table_.Use(1);
    table_.Use(6);
    table_.Start(0);
  }
}

void TQXDPRProtocol::OnTimeout() {
  // An unanswered clear command is reported as a logger without data, any other silence as a
  // logger that does not answer.
  const bool clearing = lastCommand_ == kLoeschen;
  IToolboxPort* port = ToolboxPort();
  if (lastCommand_ == kSpeicher) {
    // The image's whole records form their data set as at the port's close (which takes them
    // while the image is still the pending answer); a late chunk starts no image.
    if (port) {
      port->EvaluateHeld();
      port->DatensatzLetztenNeuAnzeigen();
    }
    image_.clear();
    lastCommand_ = 0;
    Notify();
  }
  ResetUse();
  table_.StopTimeout();
  if (port) port->ChangeBaud(19200);
  ShowMessage(clearing ? TranslateText("TQXDPRProtocol", "Keine Daten im Logger!") : TranslateText("TQXDPRProtocol", "Logger antwortet nicht."));
  SiDevice->LogDebug("TimeOut Festgestellt !");
}

void TQXDPRProtocol::ChannelClicked(TQXDPRBox box) {
  // The rules may have changed boxes other than the one clicked, so the window is repainted in any
  // case.
  const std::string warning = DPRMinCheck(view_.Settings, box, version_);
  if (!warning.empty()) ShowMessage(warning);
  Notify();
}

void TQXDPRProtocol::Release() {
  pause_->SetEnabled(false);
  writeStage_ = 0;
  settingsWritten_ = false;
  // With no request pending, Received passes later chunks over.
  lastCommand_ = 0;
  table_.Reset();
}

void TQXDPRProtocol::TakeHeld(std::vector<Bytes>& telegrams) {
  if (lastCommand_ != kSpeicher || image_.empty()) return;
  std::vector<Bytes> cut = DPRCutImage(image_, content_, version_, true);
  image_.clear();
  // The settings answer alone holds no record.
  if (cut.size() > 1) telegrams.insert(telegrams.end(), cut.begin(), cut.end());
}

void TQXDPRProtocol::Cut() {
  // Logged before Release, which resets lastCommand_, and before the image is emptied, so that the
  // byte count is still right.
  if (lastCommand_ == kSpeicher) SiDevice->LogMessage("DPR: Auslesen abgebrochen, " + std::to_string(image_.size()) + " Bytes");
  Release();
  image_.clear();
  Notify();
}

void TQXDPRProtocol::Close() {
  IToolboxPort* port = ToolboxPort();
  if (port && portChanged_ && port->PortStatus() != rememberedPort_) port->SetPortStatus(rememberedPort_);
  // Lets the next job that opens the port remember its state anew.
  portChanged_ = false;
}

// Answers do not name their request, so lastCommand_ alone decides how a chunk is read. Apart from
// the image, which Image collects, each chunk is taken as a whole answer. Decoding comes before
// the step, because Decode_Elements may drop the requests that would be next.
void TQXDPRProtocol::Received(const Bytes& chunk, std::vector<Bytes>& telegrams) {
  lastAnswer_ = chunk;
  if (IToolboxPort* port = ToolboxPort()) port->ShowAnswerReceived();
  switch (lastCommand_) {
    case kKennung: Decode_3F(); SendeSequenz(); break;
    case kFirmware: Decode_Firmware(); SendeSequenz(); break;
    case kElemente: Decode_Elements(); SendeSequenz(); break;
    case kSettings: Decode_Settings(); SendeSequenz(); break;
    case kSpeicher: Image(chunk, telegrams); break;
    case kLoeschen:
      // Any answer ends the wait; one that is neither p nor f shows no message.
      table_.StopTimeout();
      if (chunk == "p" || chunk == "P") {
        SiSerialData->LogMessage("Mem Clear DONE !");
        ShowMessage(TranslateText("TQXDPRProtocol", "Speicher gelöscht !"));
      } else if (chunk == "f" || chunk == "F") {
        SiSerialData->LogMessage("Mem Clear ERROR !!");
        ShowMessageBox(TMsgKind::Error, TranslateText("TQXDPRProtocol", "ERROR: Speicher löschen nicht erfolgreich !"));
      }
      break;
    case kUpload: SiSerialData->LogMessage("Settings Upload Done ..."); break;
    default: break;
  }
}

// Only logs the result; the sequence goes on with or without the exclamation mark.
void TQXDPRProtocol::Decode_3F() {
  SiMain().LogMessage(lastAnswer_.find('!') != Bytes::npos ? "Datenlogger angeschlossen !"
                                                           : "Datenlogger nicht gefunden !");
}

void TQXDPRProtocol::Decode_Firmware() {
  const TQXFieldReader f(lastAnswer_);
  // Bytes 2 and 5 give "2.05".
  view_.Firmware = std::to_string(f.Byte(0)) + ".0" + std::to_string(f.Byte(1));
  Notify();
}

void TQXDPRProtocol::Decode_Elements() {
  const TQXFieldReader f(lastAnswer_);
  const int n = f.Byte(0) * 256 + f.Byte(1);
  view_.Elemente = std::to_string(n);
  SiMain().LogMessage("Elements : " + view_.Elemente);
  Notify();
  // An empty memory has nothing to read out, so the settings and image requests are dropped and
  // the sequence ends here.
  if (n == 0) {
    table_.Drop(6);
    table_.Drop(7);
    ShowMessage(TranslateText("TQXDPRProtocol", "Keine Elemente im Speicher vorhanden !"));
  }
}

void TQXDPRProtocol::Decode_Settings() {
  SiMain().LogMessage("Decode_Settings");
  view_.Settings = DPRSettingsOf(lastAnswer_, version_);
  const TQXDPRSettings& s = view_.Settings;
  // A copy of its own for the cutting, since the user can go on editing view_.Settings while the
  // image comes in.
  content_ = TQXDPRContent{s.Current, s.Voltage, s.Temp1, s.Temp2, s.HiRes, s.Speed, s.Pulses, s.Samples, lastAnswer_};
  Notify();
  if (settingsWritten_) {
    settingsWritten_ = false;
    ShowMessage(TranslateText("TQXDPRProtocol", "Settings erfolgreich im Logger eingetragen."));
  }
}

void TQXDPRProtocol::Image(const Bytes& chunk, std::vector<Bytes>& telegrams) {
  // The time-out measures silence: every chunk of the image restarts it.
  table_.Touch();
  image_ += chunk;
  // Capped at the image size, so a last chunk that overshoots still shows 100.
  view_.Progress = static_cast<int>(std::min<size_t>(image_.size(), kDPRImageSize) * 100 / kDPRImageSize);
  Notify();
  if (image_.size() < kDPRImageSize) return;
  SiMain().LogLazy(TSiLevel::Message, [&] { return "Daten vom Logger : " + std::to_string(image_.size()); });
  SiMain().LogMessage("DatenAuswertenDPRV" + std::to_string(version_));
  std::vector<Bytes> cut = DPRCutImage(image_, content_, version_);
  // The read-out must be closed completely before the clearing below: with lastCommand_ still at
  // kSpeicher or an answer still awaited, Running would name a job and the clear command would be
  // refused.
  image_.clear();
  lastCommand_ = 0;
  table_.StopWaiting();  // the image was the answer awaited
  // Accepted means an open port and a valid length for each telegram; a single failure leads to
  // the question below.
  bool accepted = session_.State().PortStatus == 2;
  for (const Bytes& t : cut) accepted = accepted && DPRTelegramValid(version_, t.size());
  SiMain().LogMessage("Fertig");
  telegrams.insert(telegrams.end(), cut.begin(), cut.end());
  if (!view_.SpeicherLoeschen) return;
  // The memory is cleared on its own only when everything read was taken.
  if (accepted ||
      ShowMessageBox(TMsgKind::Confirmation,
                     TranslateText("TQXDPRProtocol", "Nicht alle Daten des Loggers konnten übernommen werden. Speicher trotzdem löschen?"),
                     "Quorvix", mbYes | mbNo) == mrYes)
    ButtonSpeicherLoeschenClick();
}
