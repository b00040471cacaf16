#pragma once
// The receive view ("Empfang Logging"), the debug view ("Debug") and the tools menu of the main
// window. Both views are virtual lists over bounded line buffers: new lines are collected and
// appended in batches, so that a fast device or verbose logging does not stall the window.
#include "Log.h"
#include "Types.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QAction;
class QDockWidget;
class QListView;
class QMainWindow;
class QMenu;
class QSpinBox;
class QTimer;
class TQXSession;

// A bounded list of lines shown by a list view. The limit applies when lines are added, so
// lowering it trims the list at the next new line.
class TViewLines : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit TViewLines(int maxLines, QObject* parent = nullptr) : QAbstractListModel(parent), max_(maxLines) {}
  int MaxZeilen() const { return max_; }
  void SetMaxZeilen(int n) { max_ = n < 1 ? 1 : n; }
  // Appends lines, then removes the oldest while more than the limit are held.
  void Add(const std::vector<QString>& lines);
  void Clear();
  int Count() const { return static_cast<int>(lines_.size()); }
  // Line i; empty outside the list.
  QString Line(int i) const;
  // Index of the line, -1 when not held.
  int IndexOf(const QString& text) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::deque<QString> lines_;
  int max_;
};

// Lines for the debug view from log entries of any thread. Write never waits on the window: it
// builds the line, queues it (the oldest queued line goes when the queue is full) and asks the
// main thread once to take the queue.
class TDebugLogSink : public ILogSink {
 public:
  void Write(const TSiLogEntry& e) override;
  // Main thread: the queued lines, oldest first; the next entry asks again.
  std::vector<QString> Take();
  // Where the hand-over is posted (null: nowhere; entries are still queued).
  void SetTarget(QObject* target, std::function<void()> drain);
  std::atomic<bool> Accept{true};   // false: entries are dropped at once
  std::atomic<int> Capacity{500};   // most queued lines

  // One debug line; indent is the running method indentation (".." per level).
  static std::string BuildLine(const TSiLogEntry& e, std::string& indent);

 private:
  std::mutex mu_;
  std::deque<QString> queue_;
  std::string indent_;
  bool posted_ = false;
  QObject* target_ = nullptr;
  std::function<void()> drain_;
};

// The two dock panels and the tools menu entries.
class TQXLogViews : public QObject {
  Q_OBJECT
 public:
  struct Paths {
    std::string UserRoot, Debug, Geraete, TemplatesDesktop, TemplatesGrafik;
    std::string ShippedDir;  // the shipped folders (FindShippedFolders): CleanUp.xml

  };
  // The session tells the views whether the start-up has finished and where the log folder is.
  TQXLogViews(QMainWindow& form, const TQXSession& session, Paths paths);
  ~TQXLogViews() override;

  // ---- receive view
  QDockWidget* DockSerialLogging = nullptr;
  QListView* EmpfangsListBox = nullptr;
  QAction* EmpfangsanzeigeASCII = nullptr;
  QAction* EmpfangsanzeigeHEX = nullptr;
  QSpinBox* EmpfangsanzeigeMaxZeilen = nullptr;
  TViewLines* EmpfangsListe = nullptr;
  int EmpfangsMaxZeilen = 10;
  bool ReceiveViewVisible() const;
  // A received chunk; its line is made when the view takes it (only the newest lines within the
  // limit are ever made).
  void AddReceiveViewData(TDateTime time, bool hex, const Bytes& data);
  void EmpfangsanzeigeMaxZeilenChange();
  void EmpfangsanzeigeAllesMarkierenClick();
  void EmpfangsanzeigeKopierenClick();
  void EmpfangsanzeigeLoeschenClick();

  // ---- debug view
  QDockWidget* DockDebugLogging = nullptr;
  QListView* DebugLoggingListBox = nullptr;
  QSpinBox* DebugLoggingMaxZeilen = nullptr;
  TViewLines* DebugListe = nullptr;
  int DebugMaxZeilen = 500;
  void DebugLoggingMaxZeilenChange();
  void DebugLoggingAllesMarkierenClick();
  void DebugLoggingKopierenClick();
  void DebugLoggingLoeschenClick();
  TDebugLogSink& DebugSink() { return *sink_; }

  // First activation: limits read, the debug view registered with the logger; and its end.
  void CreateViewBuffers();
  void FreeViewBuffers();
  // Appends what waits for either view (the timer and the hand-over call this).
  void FlushPending();

  // ---- tools menu
  QMenu* Tools = nullptr;
  QAction* Tools_CleanUp = nullptr;
  QAction* Tools_ShowMemINI = nullptr;
  QAction* OpenLogVerzeichnis = nullptr;
  void OpenUserDirClick(int tag);
  void OpenLogVerzeichnisClick();
  // Applies the program folder's CleanUp.xml to the user root after a question that lists what
  // it removes, and reports the result (the entry is disabled without that file).
  void CleanUpStartenClick();
  // Opens a folder in the file manager; tests put a fake here.
  std::function<void(const std::string&)> OpenFolder;

 private:
  QDockWidget* BuildView(QMainWindow& form, const char* title, const char* name, TViewLines*& lines,
                         QListView*& list, QSpinBox*& spin, int min, int max, int def);
  void Append(TViewLines& lines, QListView& list, const std::vector<QString>& add);
  void CopySelected(QListView& list, TViewLines& lines);
  void UpdateSinkGate();
  void BuildToolsMenu(QMainWindow& form);

  const TQXSession& session_;
  Paths paths_;
  std::shared_ptr<TDebugLogSink> sink_;
  bool registered_ = false;
  struct RxChunk {
    TDateTime Time;
    bool Hex;
    Bytes Data;
  };
  std::deque<RxChunk> rxPending_;
  QTimer* flushTimer_ = nullptr;
  QTimer* gateTimer_ = nullptr;
  std::atomic<bool> debugVisible_{false};
};
