#pragma once
// "Objektassistent": type, name and folder of a new object and the first extra information.
// Finishing leaves the result here; cancelling leaves everything as it was.
#include "ObjectStore.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QVBoxLayout;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

class TObjektWizardForm : public QDialog {
  Q_OBJECT
 public:
  explicit TObjektWizardForm(QWidget* parent = nullptr);

  // Folder dialog (caption, start folder) -> chosen folder or empty.
  std::function<std::string(const QString&, const std::string&)> ChooseFolder;
  std::string StandardPfad;  // the default object folder ("" when none)

  // Starts a run: empties type, name and path, shows page 0.
  void Start();
  void WeiterButtonClick();
  void ZurueckButtonClick();
  void AbbrechenButtonClick();
  void PfadWaehlenClick();
  void NameChange(const QString& text);
  void PfadChange(const QString& text);
  int Seite() const { return seite_; }
  const std::string& BasisOrdner() const { return basis_; }
  void SetBasisOrdner(const std::string& folder) { basis_ = MitSchraegstrich(folder); }

  // The result of a finished run.
  bool Fertig() const { return fertig_; }
  std::string Typ() const;
  std::string Name() const;
  std::string Pfad() const;
  TObjektSeite ZusatzSeite() const;
  // Extra fields the wizard sets: (index in the page's table, value).
  std::vector<std::pair<int, std::string>> ZusatzWerte() const;

  QStackedWidget* Pages = nullptr;
  QPushButton* WeiterButton = nullptr;
  QPushButton* ZurueckButton = nullptr;
  QPushButton* AbbrechenButton = nullptr;
  QComboBox* ObjektWizardTypCombo = nullptr;
  QLineEdit* ObjektWizardNameEdit = nullptr;
  QLineEdit* ObjektWizardPfadEdit = nullptr;
  QPushButton* ObjektWizardPfadWaehlen = nullptr;
  QLineEdit* AkkuBezeichnung = nullptr;
  QComboBox* AkkuTyp = nullptr;
  QSpinBox* AkkuZellenzahl = nullptr;
  QSpinBox* AkkuKapazitaet = nullptr;
  QDateEdit* AkkuKaufdatum = nullptr;
  QLineEdit* MotorBezeichnung = nullptr;
  QComboBox* MotorTyp = nullptr;
  QComboBox* MotorDatenlogger = nullptr;
  QDateEdit* MotorDatum = nullptr;
  QLineEdit* MotorBetriebsspannung = nullptr;
  QLineEdit* ModellBezeichnung = nullptr;
  QComboBox* ModellDatenlogger = nullptr;
  QDateEdit* ModellDatum = nullptr;

 private:
  void BuildWelcomePage();
  void BuildTypePage();
  void BuildNamePage();
  void BuildPathPage();
  void BuildBatteryPage();
  void BuildMotorPage();
  void BuildModelPage();
  void BuildButtons(QVBoxLayout& main);
  void ShowSeite(int seite);
  void Fehler(const QString& text);
  int seite_ = 0;
  bool fertig_ = false;
  bool updating_ = false;
  std::string basis_;
};

// Date texts of the extra fields: the locale's short date format.
std::string ObjektDatumText(const QDate& d);
// False when the text is no date in that format (the field then keeps its value).
bool ObjektDatumLesen(const std::string& text, QDate& d);
