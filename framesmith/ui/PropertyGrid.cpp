/*
 * A three-column tree that serves as a property editor: caption, value and suffix. Each row's
 * kind, limits and choices are stored as item data, from which the delegate builds the fitting
 * editor and writes its result back. Rows are addressed by name. Changes to the value column
 * arrive in OnItemChanged, which emits Edited unless `guard_` is raised; the Set methods raise it
 * and stay silent, while user input and the Edit methods are reported.
 */
#include "PropertyGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace fsui {

namespace {

// NameRole is stored in column 0, all the others in column 1, the value cell.
enum Roles {
  NameRole = Qt::UserRole + 1,
  KindRole,
  ChoicesRole,
  MinRole,
  MaxRole,
  StepRole,
  OnTextRole,
  OffTextRole,
  ReadOnlyRole
};

// Connects the cells with their editor widgets. It keeps no state of its own: everything it needs
// comes from the roles of the index.
class TGridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // The editable flag belongs to the whole row, so captions and suffixes have to be refused
    // here. Read-only rows may still have the flag and are stopped here as well.
    if (index.column() != 1 || index.data(ReadOnlyRole).toBool()) return nullptr;
    switch (index.data(KindRole).toInt()) {
      case TPropertyGrid::Text:
        return new QLineEdit(parent);
      case TPropertyGrid::Spin: {
        auto* sb = new QSpinBox(parent);
        // Roles that were never set read as 0, so a spin row needs SetSpinRange before it can be
        // edited usefully.
        sb->setRange(index.data(MinRole).toInt(), index.data(MaxRole).toInt());
        sb->setSingleStep(index.data(StepRole).toInt());
        return sb;
      }
      case TPropertyGrid::Choice:
      case TPropertyGrid::EditableChoice: {
        auto* cb = new QComboBox(parent);
        cb->setEditable(index.data(KindRole).toInt() == TPropertyGrid::EditableChoice);
        cb->addItems(index.data(ChoicesRole).toStringList());
        cb->setMaxVisibleItems(30);
        return cb;
      }
      // Groups, check rows and read-only rows get no editor; a check row is changed through its
      // check box.
      default:
        return nullptr;
    }
  }

  // The cell's text goes into the editor wholly selected, so that what the user types replaces it,
  // as in a grid cell, whether the editor was opened by a double-click, a click or a key.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* le = qobject_cast<QLineEdit*>(editor)) {
      le->setText(text);
      le->selectAll();
    } else if (auto* sb = qobject_cast<QSpinBox*>(editor)) {
      sb->setValue(text.toInt());
      sb->selectAll();
    } else if (auto* cb = qobject_cast<QComboBox*>(editor)) {
      int i = cb->findText(text);
      if (i < 0 && !cb->isEditable()) {
        // A fixed list has to contain the cell's text to show it. A value outside the choices is
        // added to this editor's list only, so opening and closing the editor does not replace it
        // by another entry.
        cb->addItem(text);
        i = cb->count() - 1;
      }
      if (cb->isEditable()) {
        // The entry of the cell's text is the current one, so that the Down key steps on from it.
        if (i >= 0) cb->setCurrentIndex(i);
        // Follows setCurrentIndex, which writes the entry's text into the edit field; for a text
        // outside the list this line alone brings in the cell's value.
        cb->setEditText(text);
        if (cb->lineEdit()) cb->lineEdit()->selectAll();
      } else {
        cb->setCurrentIndex(i);
      }
    }
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    QString text;
    if (auto* le = qobject_cast<QLineEdit*>(editor)) text = le->text();
    else if (auto* sb = qobject_cast<QSpinBox*>(editor)) text = QString::number(sb->value());
    else if (auto* cb = qobject_cast<QComboBox*>(editor)) text = cb->currentText();
    else return;
    // An unchanged text is not written, so merely opening and leaving an editor does not write to
    // the model or report an edit.
    if (text != index.data(Qt::EditRole).toString()) model->setData(index, text, Qt::EditRole);
  }
};

}  // namespace

// Takes over what stands in an open editor, as if the user had left the cell. commitData leads
// through the delegate's setModelData to OnItemChanged, so Edited may be emitted during this call.
// Without an open editor nothing happens.
void TPropertyGrid::EndEdit() {
  if (state() != QAbstractItemView::EditingState) return;
  for (QWidget* editor : viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // Editors are direct children of the viewport. A closed one is hidden and may await deletion,
    // so only visible ones are committed.
    if (!editor->isVisible()) continue;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

TPropertyGrid::TPropertyGrid(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(3);
  setHeaderHidden(true);
  setItemDelegate(new TGridDelegate(this));
  // No editor opens on a mere change of the current cell: the first click of a double-click would
  // open it, and the second would land inside it, putting the caret (or a word selection) where
  // the pointer is, so that typing went into the old text ("1.0" became "1.0.001"). A double-click,
  // a click on the current cell, F2 or any typed key opens the editor with the whole text selected.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  setColumnWidth(0, 200);
  setColumnWidth(2, 100);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(1, QHeaderView::Stretch);
  setUniformRowHeights(true);
  // itemChanged also fires for changes made by code, which is why the setters raise `guard_`.
  connect(this, &QTreeWidget::itemChanged, this, &TPropertyGrid::OnItemChanged);
}

// Adds a row at top level or below `parent` and registers it under its name for the other methods.
// For a check row `value` is not used: it starts unchecked, and its text comes from SetCheckTexts.
QTreeWidgetItem* TPropertyGrid::AddItem(QTreeWidgetItem* parent, const QString& name,
                                        const QString& caption, Kind kind, const QString& value,
                                        const QString& suffix) {
  // Every setter call below would otherwise reach OnItemChanged and be reported as an edit of a
  // half-built row.
  ++guard_;
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  item->setText(0, caption);
  item->setData(0, NameRole, name);
  item->setData(1, KindRole, static_cast<int>(kind));
  item->setText(2, suffix);
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (kind == Check) {
    flags |= Qt::ItemIsUserCheckable;
    item->setCheckState(1, Qt::Unchecked);
  } else if (kind != Group && kind != ReadOnly) {
    flags |= Qt::ItemIsEditable;
  }
  item->setFlags(flags);
  if (kind == Group) {
    QFont f = item->font(0);
    f.setBold(true);
    item->setFont(0, f);
  }
  if (kind != Check) item->setText(1, value);
  items_.insert(name, item);
  --guard_;
  return item;
}

TPropertyGrid::Kind TPropertyGrid::ItemKind(const QString& name) const {
  auto* it = Item(name);
  // An unknown name reads as Group, the kind without an editor.
  return it ? static_cast<Kind>(it->data(1, KindRole).toInt()) : Group;
}

void TPropertyGrid::SetChoices(const QString& name, const QStringList& choices) {
  if (auto* it = Item(name)) {
    ++guard_;
    it->setData(1, ChoicesRole, choices);
    --guard_;
  }
}

QStringList TPropertyGrid::Choices(const QString& name) const {
  auto* it = Item(name);
  return it ? it->data(1, ChoicesRole).toStringList() : QStringList();
}

void TPropertyGrid::SetSpinRange(const QString& name, int min, int max, int step) {
  if (auto* it = Item(name)) {
    ++guard_;
    it->setData(1, MinRole, min);
    it->setData(1, MaxRole, max);
    it->setData(1, StepRole, step);
    --guard_;
  }
}

void TPropertyGrid::SetCheckTexts(const QString& name, const QString& on, const QString& off) {
  if (auto* it = Item(name)) {
    ++guard_;
    it->setData(1, OnTextRole, on);
    it->setData(1, OffTextRole, off);
    // Shows the new wording at once; otherwise the cell would keep its old text until the next
    // toggle.
    UpdateCheckText(it);
    --guard_;
  }
}

void TPropertyGrid::SetSuffix(const QString& name, const QString& suffix) {
  if (auto* it = Item(name)) {
    ++guard_;
    it->setText(2, suffix);
    --guard_;
  }
}

// Two mechanisms are at work: a check row loses its clickable box through the flag, while for the
// other kinds the role makes createEditor refuse.
void TPropertyGrid::SetReadOnly(const QString& name, bool readOnly) {
  if (auto* it = Item(name)) {
    ++guard_;
    it->setData(1, ReadOnlyRole, readOnly);
    Qt::ItemFlags f = it->flags();
    if (ItemKind(name) == Check) f.setFlag(Qt::ItemIsUserCheckable, !readOnly);
    it->setFlags(f);
    --guard_;
  }
}

void TPropertyGrid::SetItemHidden(const QString& name, bool hidden) {
  if (auto* it = Item(name)) it->setHidden(hidden);
}

bool TPropertyGrid::IsItemHidden(const QString& name) const {
  auto* it = Item(name);
  // An unknown name counts as hidden.
  return !it || it->isHidden();
}

// Sets the value without emitting Edited, for filling the grid from data. EditValue is the
// counterpart that reports the change.
void TPropertyGrid::SetValue(const QString& name, const QString& value) {
  if (auto* it = Item(name)) {
    ++guard_;
    it->setText(1, value);
    --guard_;
  }
}

void TPropertyGrid::SetChecked(const QString& name, bool checked) {
  if (auto* it = Item(name)) {
    ++guard_;
    it->setCheckState(1, checked ? Qt::Checked : Qt::Unchecked);
    // OnItemChanged returns early while the guard is up, so the text has to be matched to the box
    // here.
    UpdateCheckText(it);
    --guard_;
  }
}

QString TPropertyGrid::Value(const QString& name) const {
  auto* it = Item(name);
  return it ? it->text(1) : QString();
}

bool TPropertyGrid::IsChecked(const QString& name) const {
  auto* it = Item(name);
  return it && it->checkState(1) == Qt::Checked;
}

// Changes the cell without the guard, so the change runs through OnItemChanged and is reported
// like user input.
void TPropertyGrid::EditValue(const QString& name, const QString& value) {
  if (auto* it = Item(name)) it->setText(1, value);
}

// The text that belongs to the new state is set by OnItemChanged before Edited goes out.
void TPropertyGrid::EditChecked(const QString& name, bool checked) {
  if (auto* it = Item(name)) it->setCheckState(1, checked ? Qt::Checked : Qt::Unchecked);
}

// Widens the caption and suffix columns to their longest text, never below the 200 and 100 pixels
// the constructor sets. The value column is left out because it stretches over the remaining
// space.
void TPropertyGrid::FitCaptionColumns() {
  // A cell's text sits between the style's margins; the caption column also holds the item's
  // indentation and, for top-level items, the branch mark.
  const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
  int need[3] = {200, 0, 100};
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    // Counts the indentation steps before the caption. With root decoration and an indentation of
    // 20, a top-level row adds 20 pixels and its child 40.
    int depth = rootIsDecorated() ? 1 : 0;
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
    for (int c : {0, 2}) {
      // Group captions are bold and therefore wider, so each cell is measured in its own font if
      // it has one.
      const QVariant font = (*it)->data(c, Qt::FontRole);
      const QFontMetrics fm(font.isValid() ? font.value<QFont>() : this->font());
      const int w = fm.horizontalAdvance((*it)->text(c)) + margins + (c == 0 ? depth * indentation() : 0);
      need[c] = std::max(need[c], w);
    }
  }
  setColumnWidth(0, need[0]);
  setColumnWidth(2, need[2]);
}

void TPropertyGrid::showEvent(QShowEvent* e) {
  // Runs at every show, so the widths suit the texts and fonts of that moment; widths dragged by
  // the user are replaced.
  FitCaptionColumns();
  QTreeWidget::showEvent(e);
}

// Writes the on or off wording into the value cell. Since setText fires itemChanged again, callers
// hold the guard. A row without wording keeps its text.
void TPropertyGrid::UpdateCheckText(QTreeWidgetItem* item) {
  const bool on = item->checkState(1) == Qt::Checked;
  const QVariant text = item->data(1, on ? OnTextRole : OffTextRole);
  if (text.isValid() && item->text(1) != text.toString()) item->setText(1, text.toString());
}

void TPropertyGrid::OnItemChanged(QTreeWidgetItem* item, int column) {
  // Caption and suffix changes are no edits. The guard is a counter, not a flag, so nested raises
  // stay closed until the outermost one is released.
  if (guard_ > 0 || column != 1) return;
  ++guard_;
  if (item->data(1, KindRole).toInt() == Check) UpdateCheckText(item);
  --guard_;
  // Emitted last and with the guard lowered, so a handler finds the final text, and an EditValue
  // it calls is reported in turn.
  emit Edited(item->data(0, NameRole).toString());
}

}  // namespace fsui
