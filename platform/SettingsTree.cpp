/*
 * Shows settings as a two-column tree, caption on the left and an editor widget on the right, and
 * finds each editor again by its key in items_. A user's edit reaches Emit, which marks the key in
 * edited_ and sends ItemChanged. Values set by the program run with filling_ raised, so the
 * signals they cause stop in Emit. SetValue and SetText also take the key's edited mark away.
 */
#include "SettingsTree.h"

#include "NumberField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

TQXSettingsTree::TQXSettingsTree(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(2);
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setAlternatingRowColors(true);
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  header()->setStretchLastSection(true);
}

// Without a parent the category becomes a top-level entry of the tree.
QTreeWidgetItem* TQXSettingsTree::AddCategory(const QString& caption, QTreeWidgetItem* parent) {
  auto* c = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  c->setText(0, caption);
  QFont f = c->font(0);
  f.setBold(true);
  c->setFont(0, f);
  c->setFirstColumnSpanned(false);
  c->setExpanded(true);
  return c;
}

QTreeWidgetItem* TQXSettingsTree::AddRow(QTreeWidgetItem* category, const QString& key, const QString& caption,
                                              const QString& hint, Kind kind, QWidget* editor) {
  auto* row = new QTreeWidgetItem(category);
  row->setText(0, caption);
  row->setToolTip(0, hint);
  editor->setToolTip(hint);
  editor->setObjectName(key);
  setItemWidget(row, 1, editor);
  // A key used twice points to the newer row; the older one stays visible but is no longer reached
  // by key.
  items_[key] = Item{kind, row, editor};
  category->setExpanded(true);
  return row;
}

void TQXSettingsTree::AddNumber(QTreeWidgetItem* category, const QString& key, const QString& caption, int min,
                                     int max, const QString& hint) {
  // The number field that drops no key and names its caption and limits when the edit ends.
  QSpinBox* spin = NumberSpin(nullptr, min, max, min);
  SetNumberCaption(spin, caption);
  AddRow(category, key, caption, hint, Kind::Number, spin);
  OnNumberEdited(spin, [this, key] { Emit(key); });
}

void TQXSettingsTree::AddList(QTreeWidgetItem* category, const QString& key, const QString& caption,
                                   const QStringList& entries, const QString& hint) {
  auto* combo = new QComboBox;
  combo->addItems(entries);
  AddRow(category, key, caption, hint, Kind::List, combo);
  // Connected after the entries are in: filling an empty combo box moves its index from -1 to 0,
  // which would otherwise count as an edit.
  connect(combo, &QComboBox::currentIndexChanged, this, [this, key] { Emit(key); });
}

void TQXSettingsTree::AddCheck(QTreeWidgetItem* category, const QString& key, const QString& caption,
                                    const QString& hint) {
  auto* check = new QCheckBox;
  AddRow(category, key, caption, hint, Kind::Check, check);
  connect(check, &QCheckBox::toggled, this, [this, key] { Emit(key); });
}

void TQXSettingsTree::AddText(QTreeWidgetItem* category, const QString& key, const QString& caption,
                                   int maxLength, const QString& hint) {
  auto* edit = new QLineEdit;
  edit->setMaxLength(maxLength);
  AddRow(category, key, caption, hint, Kind::Text, edit);
  // textEdited comes from typing only, not from setText, so SetText raises no signal here.
  connect(edit, &QLineEdit::textEdited, this, [this, key] { Emit(key); });
}

const TQXSettingsTree::Item* TQXSettingsTree::Find(const QString& key) const {
  const auto it = items_.find(key);
  return it == items_.end() ? nullptr : &it->second;
}

TQXSettingsTree::Kind TQXSettingsTree::KindOf(const QString& key) const {
  const Item* i = Find(key);
  // An unknown key reads as Text, so callers can't tell the two apart by kind.
  return i ? i->kind : Kind::Text;
}

// A list gives its index, -1 when nothing is selected; a check gives 1 or 0. Text items and
// unknown keys both give 0.
int TQXSettingsTree::Value(const QString& key) const {
  const Item* i = Find(key);
  if (!i) return 0;
  switch (i->kind) {
    case Kind::Number: return static_cast<QSpinBox*>(i->editor)->value();
    case Kind::List: return static_cast<QComboBox*>(i->editor)->currentIndex();
    case Kind::Check: return static_cast<QCheckBox*>(i->editor)->isChecked() ? 1 : 0;
    case Kind::Text: return 0;
  }
  return 0;
}

QString TQXSettingsTree::Text(const QString& key) const {
  const Item* i = Find(key);
  if (!i) return {};
  if (i->kind == Kind::Text) return static_cast<QLineEdit*>(i->editor)->text();
  if (i->kind == Kind::List) return static_cast<QComboBox*>(i->editor)->currentText();
  // Numbers and checks come as digits: a ticked check reads "1".
  return QString::number(Value(key));
}

void TQXSettingsTree::SetValue(const QString& key, int value) {
  const Item* i = Find(key);
  if (!i) return;
  edited_.erase(key);
  // A counter rather than a flag, so that a fill nested in another doesn't end the outer one
  // early.
  ++filling_;
  switch (i->kind) {
    case Kind::Number: static_cast<QSpinBox*>(i->editor)->setValue(value); break;
    case Kind::List: {
      auto* c = static_cast<QComboBox*>(i->editor);
      // An index outside the list clears the selection: with three entries, 3 or -5 both give -1,
      // and Value then returns -1.
      c->setCurrentIndex(value >= 0 && value < c->count() ? value : -1);
      break;
    }
    case Kind::Check: static_cast<QCheckBox*>(i->editor)->setChecked(value != 0); break;
    case Kind::Text: break;
  }
  --filling_;
}

void TQXSettingsTree::SetText(const QString& key, const QString& text) {
  const Item* i = Find(key);
  if (!i || i->kind != Kind::Text) return;
  edited_.erase(key);
  ++filling_;
  static_cast<QLineEdit*>(i->editor)->setText(text);
  --filling_;
}

void TQXSettingsTree::SetRange(const QString& key, int min, int max) {
  const Item* i = Find(key);
  if (!i || i->kind != Kind::Number) return;
  ++filling_;
  // A maximum below the minimum is raised to it: 5 and 2 give the range 5 to 5. The spin box pulls
  // its value into the new range, and filling_ keeps that from passing as an edit. Unlike
  // SetValue, this leaves the edited mark alone.
  static_cast<QSpinBox*>(i->editor)->setRange(min, std::max(min, max));
  --filling_;
}

void TQXSettingsTree::SetItemEnabled(const QString& key, bool on) {
  if (const Item* i = Find(key)) {
    i->editor->setEnabled(on);
    i->row->setDisabled(!on);
  }
}

bool TQXSettingsTree::ItemEnabled(const QString& key) const {
  const Item* i = Find(key);
  // Enabled as an item, whether or not the inspector's page is.
  return i && i->editor->isEnabledTo(const_cast<TQXSettingsTree*>(this));
}

void TQXSettingsTree::SetItemHidden(const QString& key, bool on) {
  // Hiding affects the row only: the item keeps its value, and Value and SetValue still work on
  // it.
  if (const Item* i = Find(key)) i->row->setHidden(on);
}

QWidget* TQXSettingsTree::Editor(const QString& key) const {
  const Item* i = Find(key);
  return i ? i->editor : nullptr;
}

void TQXSettingsTree::Emit(const QString& key) {
  if (filling_ != 0) return;
  // Marked before the signal goes out, so a directly connected handler that answers with SetValue
  // for the same key leaves it unmarked.
  edited_.insert(key);
  emit ItemChanged(key);
}
