/*
 * Collects received chunks and log entries in two bounded queues and moves them in batches into
 * the line lists that the dock panels show. Received chunks wait in rxPending_ for a short timer;
 * log entries, which may come from other threads, wait in the sink under its mutex until a call
 * queued to the main thread fetches them. Both routes end in FlushPending, which applies the
 * current limits and then appends. CreateViewBuffers must run before log entries reach the sink
 * through the logger, and FreeViewBuffers undoes that registration. The tools menu works apart
 * from this, on folders and the clean-up description.
 */
#include "ReceiveView.h"
#include "platform/NumberField.h"
#include "platform/QtText.h"

#include "platform/Retranslate.h"

#include "text/Codec.h"
#include "DateTime.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "Session.h"
#include "StartupCleanUp.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace {
// Same name as the class, so texts marked here and texts passed to tr() inside TQXLogViews share
// one translation context.
constexpr char kReceiveViewCtx[] = "TQXLogViews";
// Device bytes and log titles: UTF-8 when valid, else read as Windows-1252.
QString QTolerant(const std::string& s) { return Q(DecodeTolerant(s)); }

// The error_code overload turns a failed query, such as a missing path or denied access, into
// false instead of an exception.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(std::filesystem::path(path), ec);
}

// Every mark is two characters wide, so the indentation and title that follow start in the same
// column for every kind of entry.
const char* Mark(const TSiLogEntry& e) {
  switch (e.Kind) {
    case TSiEntryKind::EnterMethod: return "> ";
    case TSiEntryKind::LeaveMethod: return "< ";
    case TSiEntryKind::Text:
    case TSiEntryKind::Colored:
      switch (e.Level) {
        case TSiLevel::Message: return "M ";
        case TSiLevel::Warning: return "W ";
        case TSiLevel::Error: return "E ";
        case TSiLevel::Debug: return "D ";
        case TSiLevel::Fatal: return "F ";
        default: return "  ";
      }
    default: return "  ";
  }
}

// Bounds the indentation in characters. Growing by two, it stops at 254, which is 127 levels.
constexpr size_t kMaxIndent = 255;
constexpr int kFlushMs = 40;
}  // namespace

// ---------------------------------------------------------------------------------------------
// TViewLines

void TViewLines::Add(const std::vector<QString>& lines) {
  // Leaving early also avoids announcing an empty row range to the attached view.
  if (lines.empty()) return;
  const size_t limit = static_cast<size_t>(max_);
  const size_t total = lines_.size() + lines.size();
  const size_t drop = total > limit ? total - limit : 0;
  // Old lines that go, then new lines that would go at once.
  const size_t dropOld = std::min(drop, lines_.size());
  // With a limit of 10, 8 lines held and 5 new ones, drop is 3: three old lines go and all new
  // ones stay. With 25 new ones drop is 23: all 8 old lines go and the first 15 new ones are
  // skipped, leaving the last 10.
  const size_t skipNew = drop - dropOld;
  if (dropOld > 0) {
    // Removal is finished before insertion begins, because each begin/end pair must describe the
    // rows exactly as they are at that moment. The last row is inclusive, hence the -1.
    beginRemoveRows(QModelIndex(), 0, static_cast<int>(dropOld) - 1);
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(dropOld));
    endRemoveRows();
  }
  if (skipNew < lines.size()) {
    // Read after the removal, so it is the row at which the new lines really start.
    const int first = static_cast<int>(lines_.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(lines.size() - skipNew) - 1);
    lines_.insert(lines_.end(), lines.begin() + static_cast<std::ptrdiff_t>(skipNew), lines.end());
    endInsertRows();
  }
}

void TViewLines::Clear() {
  beginResetModel();
  lines_.clear();
  endResetModel();
}

QString TViewLines::Line(int i) const {
  return i >= 0 && i < Count() ? lines_[static_cast<size_t>(i)] : QString();
}

int TViewLines::IndexOf(const QString& text) const {
  const auto it = std::find(lines_.begin(), lines_.end(), text);
  return it == lines_.end() ? -1 : static_cast<int>(it - lines_.begin());
}

// A flat list: rows exist only below the invalid root index, and an item has no children.
int TViewLines::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant TViewLines::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole) return {};
  return Line(index.row());
}

// ---------------------------------------------------------------------------------------------
// TDebugLogSink

std::string TDebugLogSink::BuildLine(const TSiLogEntry& e, std::string& indent) {
  // Leaving outdents before the line is built and entering indents after it, so both lines of a
  // method stand at the same depth and the entries between them one step deeper. An unmatched
  // leave stops at zero.
  if (e.Kind == TSiEntryKind::LeaveMethod) indent.resize(indent.size() >= 2 ? indent.size() - 2 : 0);
  const TDateParts p = DecodeDateTime(e.Time);
  char time[16];
  std::snprintf(time, sizeof time, "%.2d:%.2d:%.2d,%.3d", p.Hour, p.Minute, p.Second, p.MilliSecond);
  std::string session = e.Session;
  // Short session names are padded on the left to 20 characters; longer ones are kept whole and
  // push the rest of the line to the right.
  if (session.size() < 20) session.insert(0, 20 - session.size(), ' ');
  std::string line = std::string(time) + " [" + session + "] " + Mark(e) + indent + StrToReadableAscii(e.Title);
  if (e.Kind == TSiEntryKind::EnterMethod && indent.size() + 2 <= kMaxIndent) indent += "..";
  return line;
}

void TDebugLogSink::Write(const TSiLogEntry& e) {
  // Tested before the lock and before any formatting, so a closed gate costs a logging thread
  // almost nothing. Entries dropped here do not change indent_ either.
  if (!Accept.load(std::memory_order_relaxed) || e.Session == "Methode") return;
  // Held through the post below, so SetTarget cannot exchange the target halfway. It also guards
  // indent_, which all writing threads share.
  std::lock_guard<std::mutex> g(mu_);
  QString line = QTolerant(BuildLine(e, indent_));
  // At least 1, so the line just queued always survives the trimming.
  const size_t cap = static_cast<size_t>(std::max(1, Capacity.load(std::memory_order_relaxed)));
  queue_.push_back(std::move(line));
  while (queue_.size() > cap) queue_.pop_front();
  if (!posted_ && target_) {
    posted_ = true;
    // The queued connection runs drain_ later in the target's thread, never inside this call. That
    // matters because the drain calls Take, which locks the same mutex. While posted_ is set,
    // further entries only join the queue.
    QMetaObject::invokeMethod(target_, drain_, Qt::QueuedConnection);
  }
}

std::vector<QString> TDebugLogSink::Take() {
  std::lock_guard<std::mutex> g(mu_);
  std::vector<QString> out(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
  queue_.clear();
  // Reset under the same lock that empties the queue: an entry arriving afterwards posts a new
  // call, and none can be left waiting on a call that has already run.
  posted_ = false;
  return out;
}

void TDebugLogSink::SetTarget(QObject* target, std::function<void()> drain) {
  std::lock_guard<std::mutex> g(mu_);
  target_ = target;
  drain_ = std::move(drain);
  // A call posted to the former target no longer counts, so the next entry asks the new one. Lines
  // already queued stay there until then or until another flush.
  posted_ = false;
}

// ---------------------------------------------------------------------------------------------
// TQXLogViews

TQXLogViews::TQXLogViews(QMainWindow& form, const TQXSession& session, Paths paths)
    : QObject(&form), session_(session), paths_(std::move(paths)), sink_(std::make_shared<TDebugLogSink>()) {
  setObjectName("LogViews");
  OpenFolder = [](const std::string& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(Q(folder))); };
  flushTimer_ = new QTimer(this);
  // Fires once per batch: the first chunk starts it, and chunks arriving within the next 40 ms are
  // shown together.
  flushTimer_->setSingleShot(true);
  flushTimer_->setInterval(kFlushMs);
  connect(flushTimer_, &QTimer::timeout, this, [this] { FlushPending(); });

  DockSerialLogging = BuildView(form, QT_TR_NOOP("Empfang Logging"), "DockSerialLogging", EmpfangsListe, EmpfangsListBox,
                                EmpfangsanzeigeMaxZeilen, 1, 9999, 10);
  EmpfangsListBox->setObjectName("EmpfangsListBox");
  EmpfangsanzeigeMaxZeilen->setObjectName("EmpfangsanzeigeMaxZeilen");
  DockDebugLogging = BuildView(form, QT_TR_NOOP("Debug"), "DockDebugLogging", DebugListe, DebugLoggingListBox,
                               DebugLoggingMaxZeilen, 10, 9999, 500);
  DebugLoggingListBox->setObjectName("DebugLoggingListBox");
  DebugLoggingMaxZeilen->setObjectName("DebugLoggingMaxZeilen");
  QFont mono("Courier New");
  mono.setStyleHint(QFont::Monospace);
  DebugLoggingListBox->setFont(mono);

  // ASCII and HEX buttons of the receive view.
  auto* bar = DockSerialLogging->widget()->findChild<QHBoxLayout*>("ViewBar");
  EmpfangsanzeigeASCII = new QAction("ASCII", DockSerialLogging);
  EmpfangsanzeigeASCII->setObjectName("EmpfangsanzeigeASCII");
  EmpfangsanzeigeASCII->setCheckable(true);
  EmpfangsanzeigeASCII->setChecked(true);
  EmpfangsanzeigeHEX = new QAction("HEX", DockSerialLogging);
  EmpfangsanzeigeHEX->setObjectName("EmpfangsanzeigeHEX");
  EmpfangsanzeigeHEX->setCheckable(true);
  int at = 0;
  for (QAction* a : {EmpfangsanzeigeASCII, EmpfangsanzeigeHEX}) {
    auto* b = new QToolButton(DockSerialLogging->widget());
    b->setDefaultAction(a);
    // Counting up from 0 puts ASCII and then HEX in front of the line limit label.
    bar->insertWidget(at++, b);
  }

  // Connected after BuildView has set the start values, so building the panels does not trigger
  // the handlers. CreateViewBuffers reads the values explicitly.
  connect(EmpfangsanzeigeMaxZeilen, &QSpinBox::valueChanged, this, [this] { EmpfangsanzeigeMaxZeilenChange(); });
  connect(DebugLoggingMaxZeilen, &QSpinBox::valueChanged, this, [this] { DebugLoggingMaxZeilenChange(); });
  // Choosing another tab also changes the visibility, so the gate follows the tab as well as the
  // closing of the panel.
  connect(DockDebugLogging, &QDockWidget::visibilityChanged, this, [this](bool on) {
    debugVisible_ = on;
    UpdateSinkGate();
  });

  form.addDockWidget(Qt::BottomDockWidgetArea, DockSerialLogging);
  form.addDockWidget(Qt::BottomDockWidgetArea, DockDebugLogging);
  // The debug view waits behind the receive view; it costs nothing until its tab is chosen.
  form.tabifyDockWidget(DockSerialLogging, DockDebugLogging);
  DockSerialLogging->raise();

  BuildToolsMenu(form);
}

// The logger shares ownership of the sink, which can therefore outlive this object; its target and
// callback must be cleared before the object goes.
TQXLogViews::~TQXLogViews() { FreeViewBuffers(); }

// Builds one panel and hands the list model, list view and spin box back through the reference
// parameters, so the same code fills the members of either view. The model is owned by this
// object, the widgets by the dock.
QDockWidget* TQXLogViews::BuildView(QMainWindow& form, const char* title, const char* name, TViewLines*& lines,
                                    QListView*& list, QSpinBox*& spin, int min, int max, int def) {
  auto* dock = TrText(new QDockWidget(&form), kReceiveViewCtx, title);
  dock->setObjectName(name);
  auto* w = new QWidget(dock);
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QHBoxLayout;
  bar->setObjectName("ViewBar");
  bar->addWidget(TrText(new QLabel(w), kReceiveViewCtx, QT_TR_NOOP("Zeilen")));
  spin = NumberSpin(w, min, max, def);
  // Both views have "Zeilen": its messages name the view.
  SetNumberOfProgram(dock);
  RetranslateOf(dock)->Add([dock, spin] { SetNumberChannel(spin, dock->windowTitle()); });
  bar->addWidget(spin);
  lines = new TViewLines(def, this);
  list = new QListView(w);
  list->setModel(lines);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Lets the list view measure one item instead of all of them, which keeps layout cheap for
  // thousands of lines.
  list->setUniformItemSizes(true);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QListView* l = list;
  TViewLines* m = lines;
  for (const char* caption : {QT_TR_NOOP("Alles markieren"), QT_TR_NOOP("Kopieren"), QT_TR_NOOP("Löschen")}) {
    auto* b = TrText(new QToolButton(w), kReceiveViewCtx, caption);
    bar->addWidget(b);
    // The handler compares the German source caption, not the text on the button, so it works in
    // every language. A changed caption must be changed in the comparison as well.
    const std::string c = caption;
    connect(b, &QToolButton::clicked, this, [this, c, l, m] {
      if (c == "Alles markieren") l->selectAll();
      else if (c == "Kopieren") CopySelected(*l, *m);
      else m->Clear();
    });
  }
  bar->addStretch();
  v->addLayout(bar);
  v->addWidget(list);
  dock->setWidget(w);
  return dock;
}

bool TQXLogViews::ReceiveViewVisible() const { return DockSerialLogging && DockSerialLogging->isVisible(); }

// Keeps raw chunks only; formatting waits for FlushPending, so chunks pushed out before then never
// cost a conversion. The queue and the timer are used without a lock, so call this on the thread
// that owns the object.
void TQXLogViews::AddReceiveViewData(TDateTime time, bool hex, const Bytes& data) {
  // Only the newest lines within the limit can survive the next append; a full queue hands its
  // oldest entry's buffer to the new one.
  const size_t limit = static_cast<size_t>(std::max(1, EmpfangsMaxZeilen));
  while (rxPending_.size() > limit) rxPending_.pop_front();
  // With a limit of 10, the eleventh chunk before a flush takes the place of the first.
  if (rxPending_.size() == limit) {
    RxChunk c = std::move(rxPending_.front());
    rxPending_.pop_front();
    c.Time = time;
    c.Hex = hex;
    c.Data.assign(data);
    rxPending_.push_back(std::move(c));
  } else {
    rxPending_.push_back({time, hex, data});
  }
  // A running timer is not restarted, otherwise a steady stream of chunks would keep postponing
  // the flush.
  if (!flushTimer_->isActive()) flushTimer_->start();
}

void TQXLogViews::Append(TViewLines& lines, QListView& list, const std::vector<QString>& add) {
  if (add.empty()) return;
  lines.Add(add);
  // The view follows the newest line.
  const QModelIndex last = lines.index(lines.Count() - 1);
  if (last.isValid() && list.selectionModel()) {
    // ClearAndSelect replaces the existing selection, so the newest line becomes the only selected
    // one.
    list.selectionModel()->setCurrentIndex(last, QItemSelectionModel::ClearAndSelect);
    if (list.isVisible()) list.scrollTo(last);
  }
}

void TQXLogViews::FlushPending() {
  // The call may come from the debug hand-over while the timer still runs. The waiting chunks are
  // taken now, so its timeout is no longer needed.
  flushTimer_->stop();
  if (!rxPending_.empty()) {
    std::vector<QString> add;
    add.reserve(rxPending_.size());
    for (const RxChunk& c : rxPending_)
      add.push_back(QTolerant(TimeString(c.Time) + (c.Hex ? " [H] " + StrToHex(c.Data) : " [A] " + StrToReadableAscii(c.Data))));
    rxPending_.clear();
    // The list gets the limit only here, just before appending, so a changed spin box value trims
    // old lines with the next batch.
    EmpfangsListe->SetMaxZeilen(EmpfangsMaxZeilen);
    Append(*EmpfangsListe, *EmpfangsListBox, add);
  }
  // Fetched even when the gate is closed, so entries queued before it closed still reach the list.
  const std::vector<QString> debug = sink_->Take();
  if (!debug.empty()) {
    DebugListe->SetMaxZeilen(DebugMaxZeilen);
    Append(*DebugListe, *DebugLoggingListBox, debug);
  }
  UpdateSinkGate();
}

void TQXLogViews::UpdateSinkGate() {
  // Before the first activation has finished every entry is collected; afterwards only while the
  // panel is shown.
  sink_->Accept = !session_.State().InitialisierungBeendet || debugVisible_.load();
}

void TQXLogViews::CopySelected(QListView& list, TViewLines& lines) {
  QModelIndexList rows = list.selectionModel() ? list.selectionModel()->selectedRows() : QModelIndexList();
  // The selection model makes no promise about row order, so the rows are sorted to copy the lines
  // as they are shown.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QString text;
  for (const QModelIndex& i : rows) text += lines.Line(i.row()) + "\r\n";
  // With no row selected, the clipboard receives an empty text.
  QApplication::clipboard()->setText(text);
}

void TQXLogViews::EmpfangsanzeigeMaxZeilenChange() { EmpfangsMaxZeilen = EmpfangsanzeigeMaxZeilen->value(); }
void TQXLogViews::EmpfangsanzeigeAllesMarkierenClick() { EmpfangsListBox->selectAll(); }
void TQXLogViews::EmpfangsanzeigeKopierenClick() { CopySelected(*EmpfangsListBox, *EmpfangsListe); }
void TQXLogViews::EmpfangsanzeigeLoeschenClick() {
  // Waiting chunks go too, otherwise the next flush would bring back data received before the
  // click.
  rxPending_.clear();
  EmpfangsListe->Clear();
}

void TQXLogViews::DebugLoggingMaxZeilenChange() {
  DebugMaxZeilen = DebugLoggingMaxZeilen->value();
  // The queue needs no more room than the list, because Add would discard the surplus anyway.
  sink_->Capacity = DebugMaxZeilen;
}
void TQXLogViews::DebugLoggingAllesMarkierenClick() { DebugLoggingListBox->selectAll(); }
void TQXLogViews::DebugLoggingKopierenClick() { CopySelected(*DebugLoggingListBox, *DebugListe); }
void TQXLogViews::DebugLoggingLoeschenClick() {
  // The result is dropped on purpose: this empties the queue. A hand-over already posted then
  // finds nothing to append.
  sink_->Take();
  DebugListe->Clear();
}

// May be called again: limits, visibility and gate are refreshed each time, while the sink is
// registered only once.
void TQXLogViews::CreateViewBuffers() {
  EmpfangsanzeigeMaxZeilenChange();
  DebugLoggingMaxZeilenChange();
  debugVisible_ = DockDebugLogging->isVisible();
  UpdateSinkGate();
  // The first activation ends after this step; the gate follows at the next turn of the event loop.
  if (!gateTimer_) {
    gateTimer_ = new QTimer(this);
    // An interval of 0 fires on each turn of the event loop; the handler stops the timer as soon
    // as the start-up is reported finished.
    gateTimer_->setInterval(0);
    connect(gateTimer_, &QTimer::timeout, this, [this] {
      UpdateSinkGate();
      if (session_.State().InitialisierungBeendet) gateTimer_->stop();
    });
  }
  gateTimer_->start();
  if (registered_) return;
  // The target is set before the logger knows the sink, so the first entry written can already
  // post its hand-over.
  sink_->SetTarget(this, [this] { FlushPending(); });
  Si().AddSink(sink_);
  registered_ = true;
}

void TQXLogViews::FreeViewBuffers() {
  // Makes a second call harmless, such as the destructor's after an explicit one.
  if (!registered_) return;
  registered_ = false;
  Si().RemoveSink(sink_);
  // A thread still inside Write finds no target afterwards.
  sink_->SetTarget(nullptr, {});
}

// ---------------------------------------------------------------------------------------------
// Tools menu

void TQXLogViews::BuildToolsMenu(QMainWindow& form) {
  Tools = TrText(form.menuBar()->addMenu(QString()), kReceiveViewCtx, QT_TR_NOOP("Tools"));
  Tools->setObjectName("Tools");
  Tools_CleanUp = TrText(Tools->addAction(QString()), kReceiveViewCtx, QT_TR_NOOP("CleanUp starten"));
  Tools_CleanUp->setObjectName("dxBarButton12");
  connect(Tools_CleanUp, &QAction::triggered, this, [this] { CleanUpStartenClick(); });
  // Without a shipped clean-up description there is nothing to run.
  Tools_CleanUp->setEnabled(IsFile(paths_.ShippedDir + "/CleanUp.xml"));
  Tools_ShowMemINI = TrText(Tools->addAction(QString()), kReceiveViewCtx, QT_TR_NOOP("MemINI betrachten"));
  Tools_ShowMemINI->setObjectName("Tools_ShowMemINI");
  Tools->addSeparator();
  // The numbers are the tags OpenUserDirClick switches on, not menu positions. They also form the
  // object names, such as OpenUserDir3 for the device folder, so reordering the menu must leave
  // them unchanged.
  const std::pair<const char*, int> folders[] = {{QT_TR_NOOP("öffne Userverzeichnis"), 1},
                                                 {QT_TR_NOOP("öffne Geräte Verzeichnis"), 3},
                                                 {QT_TR_NOOP("öffne Debug Verzeichnis"), 2},
                                                 {QT_TR_NOOP("öffne Templates Desktop Verzeichnis"), 4},
                                                 {QT_TR_NOOP("öffne Templates Grafik Verzeichnis"), 5}};
  for (const auto& [caption, tag] : folders) {
    QAction* a = TrText(Tools->addAction(QString()), kReceiveViewCtx, caption);
    a->setObjectName(QString("OpenUserDir%1").arg(tag));
    a->setData(tag);
    // A plain copy, because a lambda cannot capture a structured binding before C++20.
    const int t = tag;
    connect(a, &QAction::triggered, this, [this, t] { OpenUserDirClick(t); });
  }
  Tools->addSeparator();
  OpenLogVerzeichnis = TrText(Tools->addAction(QString()), kReceiveViewCtx, QT_TR_NOOP("öffne Log Verzeichnis"));
  OpenLogVerzeichnis->setObjectName("OpenLogVerzeichnis");
  connect(OpenLogVerzeichnis, &QAction::triggered, this, [this] { OpenLogVerzeichnisClick(); });
}

void TQXLogViews::OpenUserDirClick(int tag) {
  SiUseractions->LogMessage("QXMain - procedure TForm1.OpenUserDirClick");
  std::string folder;
  switch (tag) {
    case 1: folder = paths_.UserRoot; break;
    case 2: folder = paths_.Debug; break;
    case 3: folder = paths_.Geraete; break;
    case 4: folder = paths_.TemplatesDesktop; break;
    case 5: folder = paths_.TemplatesGrafik; break;
    default: return;
  }
  if (OpenFolder) OpenFolder(folder);
}

void TQXLogViews::OpenLogVerzeichnisClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.OpenLogVerzeichnisClick");
  // Read at each click, so a changed log folder setting takes effect at once. An empty path counts
  // as no folder and leads to the message.
  const std::string path = session_.Settings().PfadLogDateien;
  if (IsFolder(path)) {
    if (OpenFolder) OpenFolder(path);
  } else {
    ShowMessage(S(tr("Kein Default Pfad gesetzt!")));
  }
}

void TQXLogViews::CleanUpStartenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.dxBarButton12Click");
  // The shipped clean-up description, applied to the user root as at start-up.
  const std::string source = paths_.ShippedDir + "/CleanUp.xml";
  // Checked again because the menu entry was enabled when the menu was built, and the file may
  // have gone since.
  if (!IsFile(source)) {
    Tools_CleanUp->setEnabled(false);
    return;
  }
  const std::vector<std::string> steps = CleanUpSteps(paths_.ShippedDir);
  if (steps.empty()) {
    ShowMessageBox(TMsgKind::Information, S(tr("Die CleanUp.xml sieht nichts zum Entfernen vor.")));
    return;
  }
  QString question = tr("CleanUp entfernt im Benutzerverzeichnis %1:").arg(Q(paths_.UserRoot)) + "\r\n";
  for (const std::string& s : steps) question += "  - " + QCoreApplication::translate("CleanUp", s.c_str()) + "\r\n";
  question += "\r\n" + tr("Wollen Sie fortfahren?");
  // Anything but Yes, including closing the box, ends here with nothing copied or removed.
  if (ShowMessageBox(TMsgKind::Confirmation, S(question), "Quorvix", mbYes | mbNo) != mrYes) return;
  // The user root keeps the copy applied last, as after a clean-up at start-up.
  namespace fs = std::filesystem;
  const std::string target = paths_.UserRoot + "/CleanUp.xml";
  std::error_code ec;
  // The copy is skipped when both paths name the same file, since copying a file onto itself is an
  // error. This matters when the shipped folder and the user root coincide.
  if (!fs::exists(target, ec) || !fs::equivalent(source, target, ec))
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
  // A failed copy leaves ec set and DoCleanUp is not called. DoCleanUp is given only the user
  // root, so the copy has to come first.
  const bool ok = !ec && DoCleanUp(paths_.UserRoot);
  if (ok) {
    SiCommon->LogMessage("CleanUp ausgeführt : " + paths_.UserRoot);
    ShowMessageBox(TMsgKind::Information, S(tr("CleanUp wurde ausgeführt.")));
  } else {
    SiCommon->LogError("CleanUp fehlgeschlagen : " + paths_.UserRoot);
    ShowMessageBox(TMsgKind::Error, S(tr("CleanUp konnte nicht vollständig ausgeführt werden.")));
  }
}
