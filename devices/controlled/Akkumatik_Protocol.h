#pragma once
// The Akkumatik toolbox without its window: the remote-control fields and their rules, the
// command buttons and the status line fed by the driver, and the named settings kept in
// "Akkumatik_Settings.xml" (ISO-8859-1). The Qt form shows this model and forwards clicks.
#include "Akkumatik.h"
#include "HostServices.h"
#include "Latin1XmlStore.h"
#include "ReceiveContext.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The fields of the remote-control page; indices as the lists show them.
struct TQXAkkumatikFields {
  bool Kanal1 = true;
  int AkkuTyp = 5;  // "Li37"
  int Kapazitaet = 2100;
  int Zellenzahl = 3;
  int Programm = 0;
  int Zyklenzahl = 1;
  int LadeArt = 0;
  int LadeStrom = 2100;
  int ChargeStopMode = 0;
  int EntladeStrom = 2100;
  int Stromwahl = 0;  // "AUTO"
  int Menge = 0;
};

// What the rules make of the fields.
struct TQXAkkumatikRuleState {
  std::vector<std::string> Programme;
  std::vector<std::string> Ladearten;
  int ZellenMax = 34;
  int LadeStromMax = 9950;
  bool ChargeEnabled = true;
  bool DischargeVisible = true;
  bool DischargeEnabled = false;
  bool ProgrammEnabled = true;
  bool LadeArtEnabled = true;
  bool LadeStromEnabled = true;
  bool EntladeStromEnabled = false;
  bool ZyklenEnabled = false;
  bool StopModeEnabled = false;
  bool StromwahlEnabled = false;
  bool MengeEnabled = true;
};

// The named settings of the file.
class TQXAkkumatikSettings {
 public:
  static constexpr int kChildren = 13;
  static const char* const kChildNames[kChildren];

  // A new document: the comment, the root and its empty sections.
  void NewDocument();
  // Reads the file; false (and a new document) when it is missing or broken (error says why).
  bool Load(const std::string& path, std::string& error);
  bool Save(const std::string& path, std::string* error = nullptr) const { return store_.Save(path, error); }
  std::string Text() const { return store_.Utf8Text(); }
  TQXLatin1XmlStore& Store() { return store_; }

  // The names, sorted without regard to case.
  std::vector<std::string> Names() const;
  // Index of the name in Names(), -1 when absent.
  int IndexOf(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Appends a setting with the fields; false when the name exists or is empty.
  bool Add(const std::string& name, const TQXAkkumatikFields& f);
  bool Remove(const std::string& name);
  // Writes the fields into the setting; false when it is missing or has not exactly 13 children.
  bool Write(const std::string& name, const TQXAkkumatikFields& f);
  // Renames; false when the new name is empty or belongs to another setting.
  bool Rename(const std::string& from, const std::string& to);
  // The fields of a setting (defaults for missing children); none when absent or not "Akku".
  std::optional<TQXAkkumatikFields> Read(const std::string& name, bool& wrongIdentifier) const;

  // Dialog state: the channel (1 or 2; empty counts as 2) and each channel's list index.
  int ActiveChannel() const;
  int ActiveSetting(int channel) const;
  void StoreDialogState(int channel, int index);

 private:
  pugi::xml_node Find(const std::string& name) const;
  static void WriteChildren(pugi::xml_node setting, const TQXAkkumatikFields& f);

  TQXLatin1XmlStore store_;
};

class TQXAkkumatikRemote : public IAkkumatikToolboxSink, public IToolboxProtocol {
 public:
  explicit TQXAkkumatikRemote(IQXReceiveContext& session);
  ~TQXAkkumatikRemote() override;
  // The device is left: the driver's queued commands that did not go out are told and dropped.
  void Release() override;

  // The driver this toolbox talks to (the session's device when it is the Akkumatik).
  TQXAkkumatik* Driver() const;

  // --- Fields and rules ---
  TQXAkkumatikFields Fields;
  TQXAkkumatikRuleState Rules;
  // Runs the program list and the 13 control rules.
  void ApplyRules();
  void RebuildProgramList();
  // A user change: the field is set, the rules run and the shown values count as changed.
  // Both answer a note naming each value the choice lowered to the new maximum (empty: none).
  std::string UserSetKanal(bool kanal1);
  std::string UserSetAkkuTyp(int index);
  void UserSetProgramm(int index);
  void UserSetStromwahl(int index);
  void UserSetStopMode(int index);
  void UserSetLadeArt(int index);
  void UserSetNumber(int& field, int value);
  // Enter in a number field: a value above its maximum becomes the maximum.
  static int LimitToMax(int value, int max) { return value > max ? max : value; }
  // The parameters sent by "Senden" and "START".
  TQXAkkuParams Params() const;
  // A number field the user emptied holds this; it lies outside every field's limits.
  static constexpr int kEmptyNumber = -1;
  // A number field's name and limits (the maximum as the rules set it now).
  struct Limit {
    const char* name;
    int TQXAkkumatikFields::*field;
    int min, max;
  };
  std::vector<Limit> Limits() const;
  // The values a channel or battery type choice changed since `before`: each number lowered to its
  // maximum with the value entered, the new value and the maximum, each other value the rules
  // reset (a program the channel has not, the cycles, a charge or current mode) with what it was
  // and what it is (empty: none). A battery type chosen presets the stop method: not named.
  std::string LoweredNote(const TQXAkkumatikFields& before, bool typeChosen) const;
  // The entries of the lists at most (the program and charge mode lists hold fewer by the rules).
  static constexpr int kAkkuTypen = 8, kProgramme = 8, kLadearten = 3, kStopModes = 5, kStromwahlen = 3;
  // A list field's name and its count of entries: as the rules set them now, or (whole) the most
  // any rule gives.
  struct List {
    const char* name;
    int TQXAkkumatikFields::*field;
    int count;
  };
  std::vector<List> Lists(bool whole = false) const;
  // "" when every list shows an entry of its own, else the message naming the list and the index
  // it has no entry for.
  std::string OutsideLists(const TQXAkkumatikFields& f, const std::vector<List>& lists) const;
  // "" when every number field lies within its limits, else the message naming each field
  // outside with the text it shows and its limits.
  std::string OutOfLimits() const;
  bool Modified = false;
  bool WriteEnabled = false;

  // --- Buttons ---
  // "" when sent, else the message why nothing was sent (a number outside its limits).
  std::string Senden();
  std::string StartClicked();
  void StopClicked();
  // The main window shows this channel (0 or 1) afterwards; set by the window.
  std::function<void(int channel)> ShowChannel;

  // --- Status ---
  bool SendenEnabled = false, StartEnabled = false, StopEnabled = false;
  std::string StatusLabel = "...";
  std::string StatusCaption = " Status ";  // German; the window shows it in the active language
  bool StatusFree = true;
  int ProgressPercent = 0;
  ITimer& HoldTimer() { return *timer1_; }
  // Changes of the shown state (the window repaints).
  std::function<void()> Changed;

  bool EnableFBCommandButtons() override;
  void DisableFBCommandButtons() override;
  void FB_ShowSuccess(const std::string& text, bool success) override;
  void FB_ClearSuccess() override;
  void FB_ShowStatus(int channel, const std::string& message, const std::string& phase) override;
  void ShowSending(const std::string& text) override;
  void ShowProgress(int percent) override;

  // --- Settings ---
  TQXAkkumatikSettings Settings;
  std::string SettingsPath;
  std::string SelectedSetting;  // the list field's text
  std::string PreviousSetting;  // the setting loaded last
  // Opens the file (or a new document), fills the list, restores the dialog state. A file that
  // exists but cannot be read is left as it is until a setting is added, removed, overwritten or
  // renamed: the first such change copies it aside ("Akkumatik_Settings_unreadable_<time>.xml").
  void OpenSettings(const std::string& path);
  bool SettingsUnreadable() const { return unreadable_; }
  // The note about a file that cannot be read (its path and the reason), once per file (as it lies
  // on disk: written anew, it is told again) and run; "" otherwise.
  std::string UnreadableNote() const;
  // "" when done, else the message to show (also the note that the unreadable file was copied).
  std::string AddSetting(const std::string& name);
  std::string RemoveSetting();  // the selected one (the window asks first)
  std::string WriteSetting();   // into the selected one
  std::string RenameSetting(const std::string& newName);
  // Loads a setting into the fields; "" when done, else the message.
  std::string LoadSetting(const std::string& name);
  // Answers what loading the stored active setting refused (empty: nothing).
  std::string RestoreDialogState();
  void StoreDialogState();
  // Closing: dialog state stored and the file written; false when the write failed.
  // False when the file could not be written; note then says so, naming the file and the reason.
  bool CloseAndSave(std::string* note = nullptr);

 private:
  void Touch() {
    if (Changed) Changed();
  }
  // Before the first change of a setting in a file that could not be read: the file is copied
  // aside. False when that failed (the setting is not changed); `note` says what happened.
  bool KeepUnreadable(std::string& note);
  IQXReceiveContext& session_;
  std::unique_ptr<ITimer> timer1_;
  bool heldOff_ = false;
  bool unreadable_ = false;  // the file exists and could not be read
  std::string unreadableWhy_;
  std::string unreadableFile_;  // its path and write time, as told
  bool unreadableKept_ = false;  // copied aside: the file may be written
};
