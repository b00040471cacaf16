#pragma once
// A settings tree on a tree: categories with items of a caption and an editor in the value
// column (spin box with limits, list, check box, or line edit with a maximum length). Items are
// found by their key; a change by the user emits ItemChanged, filling them does not. A number
// typed and ended counts as the user's change also when it equals what the item showed.
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <map>
#include <set>

class QTreeWidgetItem;
class QWidget;

class TQXSettingsTree : public QTreeWidget {
  Q_OBJECT
 public:
  enum class Kind { Number, List, Check, Text };

  explicit TQXSettingsTree(QWidget* parent = nullptr);

  // A category under the top level, or under another category when parent is given.
  QTreeWidgetItem* AddCategory(const QString& caption, QTreeWidgetItem* parent = nullptr);
  void AddNumber(QTreeWidgetItem* category, const QString& key, const QString& caption, int min, int max,
                 const QString& hint = QString());
  void AddList(QTreeWidgetItem* category, const QString& key, const QString& caption, const QStringList& entries,
               const QString& hint = QString());
  void AddCheck(QTreeWidgetItem* category, const QString& key, const QString& caption, const QString& hint = QString());
  void AddText(QTreeWidgetItem* category, const QString& key, const QString& caption, int maxLength,
               const QString& hint = QString());

  bool Has(const QString& key) const { return items_.count(key) > 0; }
  Kind KindOf(const QString& key) const;
  // Number: the value; List: the item index (-1 none); Check: 0 or 1; Text: 0.
  int Value(const QString& key) const;
  QString Text(const QString& key) const;
  // Sets an item without emitting ItemChanged. A number outside its limits is clamped; a list
  // index beyond the list shows no entry.
  void SetValue(const QString& key, int value);
  void SetText(const QString& key, const QString& text);
  void SetRange(const QString& key, int min, int max);
  void SetItemEnabled(const QString& key, bool on);
  // The item's own state, whatever the page around the inspector is.
  bool ItemEnabled(const QString& key) const;
  void SetItemHidden(const QString& key, bool on);
  // The user changed the item since it was last set (SetValue, SetText): its value is the user's.
  // An item never changed shows what was set, or that brought into its limits.
  bool Edited(const QString& key) const { return edited_.count(key) > 0; }
  // The editor widget of an item (tests and screenshots).
  QWidget* Editor(const QString& key) const;

 signals:
  void ItemChanged(const QString& key);

 private:
  struct Item {
    Kind kind;
    QTreeWidgetItem* row;
    QWidget* editor;
  };
  QTreeWidgetItem* AddRow(QTreeWidgetItem* category, const QString& key, const QString& caption, const QString& hint,
                          Kind kind, QWidget* editor);
  void Emit(const QString& key);
  const Item* Find(const QString& key) const;

  std::map<QString, Item> items_;
  std::set<QString> edited_;
  int filling_ = 0;
};
