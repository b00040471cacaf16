#pragma once
// The channel bar of a main window: the tool bar "Kanal / Datensatz" with the channel list and
// the data-set list, their arrows and "Datensatz löschen". Stepping and picking are handled
// here; what a channel or data set shows is the window's, told through the callbacks.
#include "ControllerGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QMainWindow;
class QToolBar;

// Runs a function for events of one type on a watched object; the event goes on as usual.
class TEventHook : public QObject {
 public:
  TEventHook(QObject* target, QEvent::Type type, std::function<void()> f);
  bool eventFilter(QObject*, QEvent* e) override;

 private:
  QEvent::Type type_;
  std::function<void()> f_;
};

class TQXChannelBarController {
  // Its texts belong to the main window's dictionary.
  Q_DECLARE_TR_FUNCTIONS(TForm1)

 public:
  struct TCallbacks {
    std::function<bool()> ChannelsSwitchable;        // a pick from the list switches (not during start-up)
    std::function<void(int)> SwitchToChannel;        // show channel n (0-based)
    std::function<void()> DataSetPicked;             // show the data set selected in the list
    std::function<void()> DataSetListUpdate;         // bring the list up to date (before it opens, before a step)
    std::function<void()> DataSetNameEdited;         // a key was released in the list's edit field
    std::function<void()> DataSetDelete;             // "Datensatz löschen"
  };

  TQXChannelBarController(QMainWindow& window, TCallbacks callbacks);

  QToolBar* Bar = nullptr;
  QComboBox* ChannelCombo = nullptr;   // "Kanal umschalten"
  QAction* ChannelBack = nullptr;      // "Kanal zurück"
  QAction* ChannelForward = nullptr;   // "Kanal vor"
  QComboBox* DataSetCombo = nullptr;   // "Datensatz umschalten", editable
  QAction* DataSetBack = nullptr;      // "Datensatz zurückblättern"
  QAction* DataSetForward = nullptr;   // "Datensatz vorblättern"
  QAction* DataSetDelete = nullptr;    // "Datensatz löschen"

  // "Kanal 1" .. "Kanal n" (at most 10), entry 0 selected without switching.
  void FillChannels(int channelCount);
  void ChannelPicked();
  void ChannelBackClick();
  void ChannelForwardClick();
  // Selects channel ch in the list without switching.
  void ShowChannel(int ch);

  void ClearDataSets();
  // The names listed (silently); selects the first without showing it.
  void FillDataSets(const std::vector<std::string>& names);
  // Replaces the names without touching the arrows or the selection's meaning.
  void SetDataSetNames(const std::vector<std::string>& names);
  // Selects entry index silently (-1 for an index outside the list).
  void SelectDataSet(int index);
  int SelectedDataSet() const;
  int DataSetCount() const;
  // Selects entry index and shows it.
  void ShowDataSet(int index);
  void DataSetBackClick();
  void DataSetForwardClick();
  void UpdateDataSetArrows();

 private:
  void UpdateChannelArrows();
  void StepChannel(int delta);

  TCallbacks on_;
  TControllerGuard guard_;
};
