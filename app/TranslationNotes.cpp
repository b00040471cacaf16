/*
 * Lets texts already shown in a window follow a later language switch without the window's code
 * taking part. While a TTranslationNotes is open, a translator placed first in Qt's list writes
 * down the lookups made in its thread and answers none. FollowLanguage then compares the window's
 * texts with the noted translations, binds those that match and leaves a follower on the window,
 * which sets them again on LanguageChange. Notes have to be open while the window is built, and
 * taken before they are matched.
 */
#include "TranslationNotes.h"

#include "platform/NumberField.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTranslator>
#include <QTreeWidget>

#include <atomic>
#include <functional>
#include <map>

namespace {

// First in the translators' line; answers nothing, notes what is asked while notes are open.
class TNoteTaker : public QTranslator {
 public:
  // Installing an empty translator announces no language change.
  bool isEmpty() const override { return true; }
  // The null string makes Qt go on to the next translator. The thread test keeps the plain vector
  // behind notes_ to the one thread that opened it; lookups from others pass by unnoted.
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    std::vector<TTranslationNote>* notes = notes_.load();
    if (notes && source && *source && QThread::currentThread() == thread_.load())
      notes->push_back({QByteArray(context), QByteArray(source), QByteArray(disambiguation), n});
    return QString();
  }
  std::atomic<std::vector<TTranslationNote>*> notes_{nullptr};
  std::atomic<QThread*> thread_{nullptr};
};

TNoteTaker* NoteTaker() {
  // Never deleted, so the translator stays valid for as long as Qt may ask it.
  static TNoteTaker* taker = new TNoteTaker;
  return taker;
}
bool gTakerInstalled = false;

// One text of a widget or action: how to read and write it.
struct TTextSlot {
  // Both capture bare pointers to the object and may be called only while it lives; TBoundText
  // keeps a QPointer beside them for that test.
  std::function<QString()> Get;
  std::function<void(const QString&)> Set;
};

// Collects the texts the object offers by its type. The tests are not exclusive: a button yields
// its tool tip as a widget and its caption as a button.
void AddSlots(QObject* o, std::vector<TTextSlot>& out) {
  auto add = [&](std::function<QString()> get, std::function<void(const QString&)> set) {
    out.push_back({std::move(get), std::move(set)});
  };
  if (auto* w = qobject_cast<QWidget*>(o)) {
    if (w->isWindow()) add([w] { return w->windowTitle(); }, [w](const QString& t) { w->setWindowTitle(t); });
    add([w] { return w->toolTip(); }, [w](const QString& t) { w->setToolTip(t); });
    // The caption and channel a number field's messages name.
    for (const char* name : {kNumberCaptionProperty, kNumberChannelProperty})
      if (w->property(name).isValid())
        add([w, name] { return w->property(name).toString(); },
            [w, name](const QString& t) { w->setProperty(name, t); });
  }
  if (auto* l = qobject_cast<QLabel*>(o)) add([l] { return l->text(); }, [l](const QString& t) { l->setText(t); });
  if (auto* b = qobject_cast<QAbstractButton*>(o)) add([b] { return b->text(); }, [b](const QString& t) { b->setText(t); });
  if (auto* g = qobject_cast<QGroupBox*>(o)) add([g] { return g->title(); }, [g](const QString& t) { g->setTitle(t); });
  if (auto* m = qobject_cast<QMenu*>(o)) add([m] { return m->title(); }, [m](const QString& t) { m->setTitle(t); });
  if (auto* e = qobject_cast<QLineEdit*>(o))
    add([e] { return e->placeholderText(); }, [e](const QString& t) { e->setPlaceholderText(t); });
  if (auto* a = qobject_cast<QAction*>(o)) {
    add([a] { return a->text(); }, [a](const QString& t) { a->setText(t); });
    add([a] { return a->toolTip(); }, [a](const QString& t) { a->setToolTip(t); });
  }
  if (auto* c = qobject_cast<QComboBox*>(o))
    for (int i = 0; i < c->count(); ++i)
      add([c, i] { return i < c->count() ? c->itemText(i) : QString(); }, [c, i](const QString& t) {
        if (i < c->count()) c->setItemText(i, t);
      });
  if (auto* tabs = qobject_cast<QTabWidget*>(o))
    for (int i = 0; i < tabs->count(); ++i)
      add([tabs, i] { return tabs->tabText(i); }, [tabs, i](const QString& t) { tabs->setTabText(i, t); });
  if (auto* table = qobject_cast<QTableWidget*>(o))
    for (int i = 0; i < table->columnCount(); ++i)
      add([table, i] { return table->horizontalHeaderItem(i) ? table->horizontalHeaderItem(i)->text() : QString(); },
          [table, i](const QString& t) {
            if (table->horizontalHeaderItem(i)) table->horizontalHeaderItem(i)->setText(t);
          });
  if (auto* tree = qobject_cast<QTreeWidget*>(o))
    for (int i = 0; i < tree->columnCount(); ++i)
      add([tree, i] { return tree->headerItem()->text(i); }, [tree, i](const QString& t) { tree->headerItem()->setText(i, t); });
}

// A bound text: set again after every switch while it still shows what was last set. A text
// made from a translation with place markers keeps what was put in for each (%1 .. %9).
struct TBoundText {
  QPointer<QObject> Owner;
  TTextSlot Slot;
  TTranslationNote Note;
  QString Shown;
  std::map<int, QString> Args;
  // Fills the markers in a single pass, so an argument that itself contains %2 is not filled
  // again, as chained arg() calls would do. With arguments 1 = 3 and 2 = 8, "%2 channels, now %1"
  // becomes "8 channels, now 3"; a marker without an argument stays as it is.
  QString Now() const {
    QString t = Note.Text();
    if (Args.empty()) return t;
    static const QRegularExpression marker(QStringLiteral("%([1-9])"));
    QString out;
    qsizetype at = 0;
    for (auto it = marker.globalMatch(t); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      const auto arg = Args.find(m.captured(1).toInt());
      out += t.mid(at, m.capturedStart() - at) + (arg != Args.end() ? arg->second : m.captured());
      at = m.capturedEnd();
    }
    return out + t.mid(at);
  }
};

// A translation with place markers as a pattern of the texts made from it; the marker numbers in
// the order they appear. False for a translation without markers.
bool MarkerPattern(const QString& text, QRegularExpression& pattern, std::vector<int>& order) {
  static const QRegularExpression marker(QStringLiteral("%([1-9])"));
  QString re = QStringLiteral("^");
  qsizetype at = 0;
  order.clear();
  for (auto it = marker.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // The text between markers is escaped and each marker becomes a group of at least one
    // character: "Channel %2 of %1" gives the order 2, 1 and, matched against "Channel 3 of 8",
    // the captures 3 and 8.
    re += QRegularExpression::escape(text.mid(at, m.capturedStart() - at)) + QStringLiteral("(.+?)");
    order.push_back(m.captured(1).toInt());
    at = m.capturedEnd();
  }
  if (order.empty()) return false;
  pattern.setPattern(re + QRegularExpression::escape(text.mid(at)) + QStringLiteral("$"));
  return pattern.isValid();
}

class TLanguageFollower : public QObject {
 public:
  TLanguageFollower(QWidget* window, std::vector<TBoundText> texts) : QObject(window), texts_(std::move(texts)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::LanguageChange && watched == parent()) Retranslate();
    return false;
  }

 private:
  void Retranslate() {
    for (TBoundText& b : texts_) {
      // The owner is tested first, because Get would reach into a deleted object. A text that no
      // longer equals Shown was changed since it was bound or last set, and is left alone.
      if (!b.Owner || b.Slot.Get() != b.Shown) continue;
      const QString now = b.Now();
      if (now == b.Shown) continue;
      b.Slot.Set(now);
      b.Shown = now;
    }
  }
  std::vector<TBoundText> texts_;
};

}  // namespace

QString TTranslationNote::Text() const {
  const QString t = QCoreApplication::translate(Context.constData(), Source.constData(),
                                                Disambiguation.isEmpty() ? nullptr : Disambiguation.constData(), N);
  return t.isEmpty() ? QString::fromUtf8(Source) : t;
}

TTranslationNotes::TTranslationNotes() {
  TNoteTaker* taker = NoteTaker();
  // Only one set of notes is open at a time: an inner one stays inactive and collects nothing, and
  // its lookups go to the outer one.
  if (!QCoreApplication::instance() || taker->notes_.load()) return;
  // Installed once, after the dictionaries: asked first (a language switch keeps it first).
  if (!gTakerInstalled) QCoreApplication::installTranslator(taker);
  gTakerInstalled = true;
  // The thread is stored before the notes are opened, so no lookup can meet open notes with a
  // stale thread.
  taker->thread_ = QThread::currentThread();
  taker->notes_ = &notes_;
  active_ = true;
}

void KeepTranslationNotesFirst() {
  if (!gTakerInstalled || !QCoreApplication::instance()) return;
  // Qt puts a newly installed translator first, so removing and installing again moves it ahead of
  // dictionaries installed since.
  QCoreApplication::removeTranslator(NoteTaker());
  QCoreApplication::installTranslator(NoteTaker());
}

TTranslationNotes::~TTranslationNotes() { Take(); }

std::vector<TTranslationNote> TTranslationNotes::Take() {
  // Closes the notes only if this object opened them; an inner inactive one must not end the
  // outer's. When the destructor calls it again, it finds nothing to close.
  if (active_) {
    NoteTaker()->notes_ = nullptr;
    active_ = false;
  }
  return std::move(notes_);
}

int FollowLanguage(QWidget* window, const std::vector<TTranslationNote>& notes) {
  if (!window || notes.empty()) return 0;
  std::map<QString, const TTranslationNote*> byText;
  struct TMarked {
    const TTranslationNote* Note;
    QRegularExpression Pattern;
    std::vector<int> Order;
  };
  std::vector<TMarked> marked;
  for (const TTranslationNote& n : notes) {
    const QString text = n.Text();
    // emplace keeps the first note when several give the same text.
    byText.emplace(text, &n);
    TMarked m{&n, {}, {}};
    if (MarkerPattern(text, m.Pattern, m.Order)) marked.push_back(std::move(m));
  }
  std::vector<TBoundText> bound;
  QList<QObject*> objects = window->findChildren<QObject*>();
  objects.prepend(window);
  for (QObject* o : objects) {
    std::vector<TTextSlot> found;
    AddSlots(o, found);
    for (TTextSlot& s : found) {
      const QString shown = s.Get();
      if (shown.isEmpty()) continue;
      // An exact match goes before the patterns, which could also fit a fixed text.
      const auto it = byText.find(shown);
      if (it != byText.end()) {
        bound.push_back({o, std::move(s), *it->second, shown, {}});
        continue;
      }
      for (const TMarked& m : marked) {
        const QRegularExpressionMatch match = m.Pattern.match(shown);
        if (!match.hasMatch()) continue;
        std::map<int, QString> args;
        // Capture 0 is the whole match, so the groups start at 1. For the order 2, 1 and captures
        // 3 and 8, args holds 2 = 3 and 1 = 8.
        for (size_t i = 0; i < m.Order.size(); ++i) args[m.Order[i]] = match.captured(static_cast<int>(i) + 1);
        // The note is copied, as the caller's list need not outlive this call.
        bound.push_back({o, std::move(s), *m.Note, shown, std::move(args)});
        break;
      }
    }
  }
  const int count = static_cast<int>(bound.size());
  if (count > 0) new TLanguageFollower(window, std::move(bound));
  return count;
}
