// A small property inspector: named items in a tree with a caption, a value
// and a suffix column. Values are texts; check items carry a check state.
#pragma once

#include <QHash>
#include <QStringList>
#include <QTreeWidget>

namespace fsui {

class TPropertyGrid : public QTreeWidget {
  Q_OBJECT
 public:
  enum Kind { Group, Text, ReadOnly, Spin, Check, Choice, EditableChoice };

  explicit TPropertyGrid(QWidget* parent = nullptr);

  QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& name, const QString& caption,
                           Kind kind, const QString& value = {}, const QString& suffix = {});
  QTreeWidgetItem* Item(const QString& name) const { return items_.value(name); }
  Kind ItemKind(const QString& name) const;

  void SetChoices(const QString& name, const QStringList& choices);
  QStringList Choices(const QString& name) const;
  void SetSpinRange(const QString& name, int min, int max, int step);
  // Texts a check item shows while checked and while not.
  void SetCheckTexts(const QString& name, const QString& on, const QString& off);
  void SetSuffix(const QString& name, const QString& suffix);
  void SetReadOnly(const QString& name, bool readOnly);
  void SetItemHidden(const QString& name, bool hidden);
  bool IsItemHidden(const QString& name) const;

  // Programmatic changes: no Edited signal.
  void SetValue(const QString& name, const QString& value);
  void SetChecked(const QString& name, bool checked);
  QString Value(const QString& name) const;
  bool IsChecked(const QString& name) const;

  // Edits the value as the user would (emits Edited).
  void EditValue(const QString& name, const QString& value);
  void EditChecked(const QString& name, bool checked);

  // The caption and suffix columns as wide as their longest text needs, at least their designed
  // widths (200 and 100); done each time the grid is shown.
  void FitCaptionColumns();
  // The cell being edited takes the text its editor shows, as Enter would (nothing when no cell
  // is in edit).
  void EndEdit();

 signals:
  void Edited(const QString& name);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void OnItemChanged(QTreeWidgetItem* item, int column);
  void UpdateCheckText(QTreeWidgetItem* item);

  QHash<QString, QTreeWidgetItem*> items_;
  int guard_ = 0;
};

}  // namespace fsui
