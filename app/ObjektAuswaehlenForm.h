#pragma once
// "Bitte ein Objekt auswählen": the objects of the object list, to open one, to go on without
// one or to create one.
#include <QDialog>

class QListWidget;
class QPushButton;
class TQXObjekte;

class TObjektAuswaehlen : public QDialog {
  Q_OBJECT
 public:
  TObjektAuswaehlen(TQXObjekte& objekte, QWidget* parent = nullptr);

  // Cleans the object list and fills the list from it (sorted).
  void Fuellen();
  void ButtonObjektVerwendenClick();
  void ButtonKeinObjektClick();
  void ButtonObjektAnlegenClick();

  QListWidget* ListBox1 = nullptr;
  QPushButton* ButtonKeinObjekt = nullptr;
  QPushButton* ButtonObjektVerwenden = nullptr;
  QPushButton* ButtonObjektAnlegen = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  TQXObjekte& objekte_;
};
