#pragma once
// Windows whose texts were set once in their constructor follow a later language switch: while a
// window is built, every translation asked for is noted; afterwards each text of the window that
// is such a translation is bound to its source, and after every switch it is translated again,
// unless the program has changed that text since.
#include <QByteArray>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QObject;
class QWidget;

struct TTranslationNote {
  QByteArray Context, Source, Disambiguation;
  int N = -1;
  // The text in the active language.
  QString Text() const;
};

// Notes the translations asked for on this thread while it exists (one at a time).
class TTranslationNotes {
 public:
  TTranslationNotes();
  ~TTranslationNotes();
  TTranslationNotes(const TTranslationNotes&) = delete;
  TTranslationNotes& operator=(const TTranslationNotes&) = delete;
  // What was noted so far; the notes stop.
  std::vector<TTranslationNote> Take();

 private:
  std::vector<TTranslationNote> notes_;
  bool active_ = false;
};

// After dictionaries were installed: the notes are asked before them again.
void KeepTranslationNotesFirst();

// Binds the texts of `window` and its children that are one of `notes` to their source; they are
// translated again after every language switch. Returns how many texts were bound.
int FollowLanguage(QWidget* window, const std::vector<TTranslationNote>& notes);
