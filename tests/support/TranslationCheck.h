#pragma once
// Checks for windows shown in English: the entries of a Qt translation file, the texts a window
// shows, and which of them are still German.
#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QTextDocument>
#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QStringList>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>
#include <QXmlStreamReader>

#include <set>
#include <string>
#include <vector>

namespace qxtest {

struct TTsEntry {
  QString Context, Source, Comment, Translation, Type;
};

inline std::vector<TTsEntry> ReadTs(const QString& path) {
  std::vector<TTsEntry> out;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return out;
  QXmlStreamReader x(&f);
  QString context;
  TTsEntry e;
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement()) continue;
    if (x.name() == u"name") context = x.readElementText(QXmlStreamReader::IncludeChildElements);
    else if (x.name() == u"message") e = TTsEntry{context, {}, {}, {}, {}};
    else if (x.name() == u"source") e.Source = x.readElementText(QXmlStreamReader::IncludeChildElements);
    else if (x.name() == u"comment") e.Comment = x.readElementText(QXmlStreamReader::IncludeChildElements);
    else if (x.name() == u"translation") {
      e.Type = x.attributes().value("type").toString();
      e.Translation = x.readElementText(QXmlStreamReader::IncludeChildElements);
      out.push_back(e);
    }
  }
  return out;
}

// Every text a user sees in `root` and its children: captions, titles, tabs, list entries,
// headers, menu entries and tool tips. Device names and values (combo boxes, edits, item views
// filled from data) are left out.
inline QStringList ShownTexts(QWidget* root) {
  QStringList out;
  auto add = [&](const QString& t) {
    if (!t.trimmed().isEmpty()) out << t;
  };
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    if (w->isWindow() || qobject_cast<QDockWidget*>(w) || qobject_cast<QToolBar*>(w)) add(w->windowTitle());
    add(w->toolTip());
    if (auto* l = qobject_cast<QLabel*>(w)) add(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title());
    if (auto* m = qobject_cast<QMenu*>(w)) add(m->title());
    if (auto* t = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < t->count(); ++i) add(t->tabText(i));
    if (auto* lw = qobject_cast<QListWidget*>(w))
      for (int i = 0; i < lw->count(); ++i) add(lw->item(i)->text());
    if (auto* tw = qobject_cast<QTreeWidget*>(w))
      for (int i = 0; i < tw->headerItem()->columnCount(); ++i) add(tw->headerItem()->text(i));
  }
  for (QAction* a : root->findChildren<QAction*>()) {
    if (a->isSeparator()) continue;
    add(a->text());
    add(a->toolTip());
  }
  return out;
}

// Texts of `shown` still in German: equal to a source of `tsFile` whose English differs, or
// carrying German letters.
inline QStringList GermanLeft(const QStringList& shown, const QString& tsFile) {
  std::set<QString> german;
  for (const auto& e : ReadTs(tsFile))
    if (e.Translation != e.Source) german.insert(e.Source);
  static const QRegularExpression umlaut(QStringLiteral("[äöüÄÖÜß]"));
  QStringList left;
  for (const QString& t : shown)
    if (german.count(t) || t.contains(umlaut)) left << t;
  left.removeDuplicates();
  return left;
}

// Texts that do not fit their widget as laid out: a label's text wider (or, word-wrapped, taller)
// than its content area, a button's or check box's caption wider than the button beside its
// indicator, a group box's title wider than the box. Only widgets shown with `root` count.
inline QStringList CutTexts(QWidget* root) {
  QStringList out;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    if (w != root && !w->isVisibleTo(root)) continue;
    const QFontMetrics fm = w->fontMetrics();
    if (auto* l = qobject_cast<QLabel*>(w)) {
      const QString t = l->text();
      if (t.trimmed().isEmpty() || Qt::mightBeRichText(t) || !l->pixmap().isNull()) continue;
      const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
      const int flags = static_cast<int>(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
      const QRect need = fm.boundingRect(QRect(0, 0, l->wordWrap() ? room.width() : 100000, 100000), flags, t);
      if (need.width() > room.width() + 1 || need.height() > room.height() + 1) out << t;
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      QString t = b->text();
      t.remove(QRegularExpression(QStringLiteral("&(?!&)")));
      if (t.trimmed().isEmpty()) continue;
      int beside = 8;
      if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
        beside = b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                 b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
      if (!b->icon().isNull()) beside += b->iconSize().width() + 4;
      if (fm.horizontalAdvance(t) + beside > b->width()) out << b->text();
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      if (!g->title().trimmed().isEmpty() && fm.horizontalAdvance(g->title()) + 12 > g->width()) out << g->title();
    }
  }
  out.removeDuplicates();
  return out;
}

inline std::vector<std::string> Std(const QStringList& l) {
  std::vector<std::string> out;
  for (const QString& s : l) out.push_back(s.toStdString());
  return out;
}

}  // namespace qxtest
