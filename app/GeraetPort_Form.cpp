/*
 * Lets the user choose the device and the serial or USB HID port it is connected to, and on a
 * second page limit which devices are offered. The state lives in logic_: handlers pass input to
 * it, and Refresh then writes the whole state back into the controls, so a control changed on its
 * own loses its value at the next Refresh. While that runs, blocked signals and refreshing_ keep
 * the filling from being taken for input. A hidden dialog puts off loading the picture and reading
 * the ports; showEvent catches up on both and on the device list.
 */
#include "GeraetPort_Form.h"
#include "platform/QtText.h"

#include "platform/Retranslate.h"

#include "DeviceUtils.h"
#include "platform/HidPort.h"
#include "Log.h"
#include "platform/ToolboxPosition.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

// Splits at the first semicolon; further ones stay in the vendor, and an entry without any is all
// name. The placeholder is matched without regard to case or outer spaces, so "Lader;no vendor "
// gives "Lader" and an empty vendor.
std::pair<QString, QString> SplitDeviceEntry(const QString& entry) {
  const int semi = entry.indexOf(';');
  const QString name = semi < 0 ? entry : entry.left(semi);
  QString vendor = semi < 0 ? QString() : entry.mid(semi + 1);
  if (vendor.trimmed().compare("NO VENDOR", Qt::CaseInsensitive) == 0) vendor.clear();  // INI placeholder
  return {name, vendor};
}

namespace {

// The macro only marks the text for the translation files; it is translated where it is used. The
// context has to equal the class name, because StorePosition looks the same text up through tr().
const char* const kCaption = QT_TRANSLATE_NOOP("TGeraetPort_Form", "Gerätedialog");
constexpr char kGeraetPortFormCtx[] = "TGeraetPort_Form";


constexpr int kColumnGap = 15;

// Device list entry: name bold on the left, vendor on the right, each closed by a line.
class TDeviceEntryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  int VendorColumn = 0;  // 0: the middle of the row
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    const auto [name, vendor] = SplitDeviceEntry(index.data(Qt::DisplayRole).toString());
    p->save();
    const bool selected = option.state & QStyle::State_Selected;
    p->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
    p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    const int w = r.width();
    // x is the vendor's offset from the left edge of the row. A row 200 wide without a set column
    // gives 100 + 15 = 115: the name gets 111 pixels, and the line stands at 113, just before the
    // vendor.
    const int x = VendorColumn > 0 ? VendorColumn : static_cast<int>(std::lround(w / 2.0)) + kColumnGap;
    QFont bold = option.font;
    bold.setBold(true);
    p->setFont(bold);
    p->drawText(QRect(r.left() + 2, r.top(), x - 4, r.height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    p->setFont(option.font);
    p->drawText(QRect(r.left() + x + 2, r.top(), w - x - 4, r.height()), Qt::AlignVCenter | Qt::AlignLeft, vendor);
    p->setPen(QColor(0x8C, 0xC0, 0xFF));
    p->drawLine(r.left() + x - 2, r.top(), r.left() + x - 2, r.bottom());
    p->drawLine(r.left() + w - 2, r.top(), r.left() + w - 2, r.bottom());
    p->restore();
  }
};

// The closed device box shows the entry as the list does: the name, then the vendor.
class TDeviceComboBox : public TDropDownComboBox {
 public:
  using TDropDownComboBox::TDropDownComboBox;
  // Set by BuildDeviceChoice and owned by the box as its child object. While it is null, the popup
  // still gets its width but no column is passed on.
  TDeviceEntryDelegate* Entries = nullptr;

  // The list opens wide enough for the longest name and vendor.
  void showPopup() override {
    // Runs first because it may refill the box, and the widths below must be measured on the
    // entries that will be shown. The end calls QComboBox::showPopup directly, past the base
    // class, so the callback does not run twice.
    if (OnDropDown) OnDropDown();
    QStringList entries;
    int vendorWidth = 0;
    for (int i = 0; i < count(); ++i) {
      entries << itemText(i);
      vendorWidth = std::max(vendorWidth, fontMetrics().horizontalAdvance(SplitDeviceEntry(itemText(i)).second));
    }
    const int column = DeviceVendorColumn(entries, font(), width());
    if (Entries) Entries->VendorColumn = column;
    // Room for the name column, the widest vendor, a gap on both sides and the scroll bar. With a
    // column of 195, a vendor of 80 and a scroll bar of 16 that is 195 + 80 + 30 + 16 = 321.
    view()->setMinimumWidth(column + vendorWidth + 2 * kColumnGap + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    QComboBox::showPopup();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const auto [name, vendor] = SplitDeviceEntry(opt.currentText);
    // Taken out of the option so that the style draws the box without any text; name and vendor
    // are then painted by hand in their two fonts.
    opt.currentText.clear();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    const int nameWidth = QFontMetrics(bold).horizontalAdvance(name);
    p.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
    p.setFont(font());
    // The name starts at 2, so 14 leaves a gap of 12 pixels: a name 80 wide ends at 82 and the
    // vendor starts at 94.
    p.drawText(r.adjusted(nameWidth + 14, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, vendor);
  }
};

}  // namespace

// Measures the names in bold, as they are painted, and takes the larger of the middle of the box
// and the widest name, each with its gap. For a width of 360 the middle gives 180 + 15 = 195; a
// name 200 wide pushes the column to 200 + 4 + 15 = 219.
int DeviceVendorColumn(const QStringList& entries, const QFont& font, int width) {
  QFont bold = font;
  bold.setBold(true);
  const QFontMetrics m(bold);
  int widest = 0;
  for (const QString& e : entries) widest = std::max(widest, m.horizontalAdvance(SplitDeviceEntry(e).first));
  return std::max(static_cast<int>(std::lround(width / 2.0)) + kColumnGap, widest + 4 + kColumnGap);
}

namespace {

QLabel* BoldCaption(QWidget* parent) {
  auto* l = new QLabel(parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

QLabel* LinkLabel(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setCursor(Qt::PointingHandCursor);
  // With this flag a click on a link is reported by linkActivated; the label does not open it
  // itself, so the click passes through the check in ShowURL.
  l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  return l;
}

// Pads with zeros to four digits, 0x4D8 becoming "04D8". A 16-bit value never needs more, so the
// buffer always has room for the closing zero.
std::string Hex4(uint16_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(v));
  return buf;
}

}  // namespace

void TDropDownComboBox::showPopup() {
  // Called before the list opens, so the popup shows what the callback has just filled in.
  if (OnDropDown) OnDropDown();
  QComboBox::showPopup();
}

// Accepts only http and https with a host. Text without a scheme, a file path or an address with
// spaces inside fails; outer spaces are ignored, so whoever opens the text has to trim it as well.
bool IsWebLink(const std::string& text) {
  const QUrl url(Q(text).trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

// A number without a case gives an empty text; only 99 is shown as an unknown group.
QString TGeraetPort_Form::DeviceGroupText(int gruppe) {
  switch (gruppe) {
    case 1: return tr("Ladegerät");
    case 2: return tr("Ladegerät mit Balancer");
    case 3: return tr("Balancer / Entlader");
    case 4: return tr("Datenlogger");
    case 5: return tr("GPS-Logger");
    case 6: return tr("Netzteil");
    case 7: return tr("Messgerät");
    case 8: return tr("Sonstiges Gerät");
    case 9: return "Quadcopter";
    case 10: return "CSV Import";
    case 99: return tr("Gerätegruppe unbekannt");
    default: return {};
  }
}

QString TGeraetPort_Form::DeviceGroupText(int gruppe, const std::string& deviceName) {
  // Searching backwards from position 0 finds the prefix only at the very start. Such a name wins
  // over whatever group number the device has.
  if (deviceName.rfind("Telemask\\", 0) == 0) return tr("Telemask-Definition");
  return DeviceGroupText(gruppe);
}

std::vector<TSerialPortItem> EnumerateSystemSerialPorts() {
  std::vector<TSerialPortItem> out;
  for (const auto& info : QSerialPortInfo::availablePorts())
    out.push_back({S(info.systemLocation()), S(info.description()), S(info.manufacturer())});
  return out;
}

TGeraetPort_Form::TGeraetPort_Form(TQXSession& session, const std::string& userRootPath, const std::string& geraeteDir,
                                   TDevicePortRoles roles, QWidget* parent)
    : QDialog(parent), logic_(session, userRootPath, geraeteDir, std::move(roles)), hidBackend_(HidApiBackend()) {
  setWindowFlag(Qt::Tool);
  TrText(this, kGeraetPortFormCtx, kCaption);
  logic_.EnumerateSerialPorts = [] { return EnumerateSystemSerialPorts(); };
  // Reads hidBackend_ at each call and not once at the start, so a backend set later through
  // SetHidBackend is used from the next listing on. Without a backend the list is empty.
  logic_.EnumerateHidDevices = [this] {
    std::vector<THidPortItem> out;
    if (!hidBackend_) return out;
    for (const auto& d : hidBackend_->Enumerate())
      out.push_back({d.Product, "USB HID " + Hex4(d.VendorId) + ":" + Hex4(d.ProductId), d.Manufacturer, HidIdentity(d)});
    return out;
  };
  BuildWidgets();
  // FormCreate: the first page. The device list is read when the dialog is first shown (or steps
  // through it): the start sets its device without reading every device file.
  PageControl1->setCurrentIndex(0);
  // Needs the finished controls, hence after BuildWidgets. The dialog is still hidden here, so the
  // picture is only noted as pending.
  Refresh();
}

TGeraetPort_Form::~TGeraetPort_Form() = default;

void TGeraetPort_Form::SetHidBackend(std::shared_ptr<IHidBackend> backend) { hidBackend_ = std::move(backend); }

// The order matters: the settings page must become tab 0 and the selection page tab 1, because
// PageControl1Change tests for 1. The close button step and the connections use controls from both
// pages and therefore come last.
void TGeraetPort_Form::BuildWidgets() {
  auto* top = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  top->addWidget(PageControl1);
  BuildSettingsPage();
  BuildSelectionPage();
  BuildCloseButton(*top);
  ConnectEvents();
}

// Page "Einstellungen": the device with its picture and pages, the automatic actions, the ports.
void TGeraetPort_Form::BuildSettingsPage() {
  auto* settings = new QWidget(PageControl1);
  auto* grid = new QGridLayout(settings);
  BuildDeviceChoice(*settings, *grid);
  BuildPortChoice(*settings, *grid);
  // The tab starts without a title; the retranslation step sets it by the index kept here, which
  // holds as long as no tab is moved or put in front.
  const int tab = PageControl1->addTab(settings, QString());
  RetranslateOf(this)->Add([this, tab] { PageControl1->setTabText(tab, tr("Einstellungen")); });
}

// Device stepping and the device list, picture, vendor, name, group and the links (rows 0..6).
void TGeraetPort_Form::BuildDeviceChoice(QWidget& settings, QGridLayout& grid) {
  previewDevice = new QPushButton("<", &settings);
  nextDevice = new QPushButton(">", &settings);
  auto* deviceCombo = new TDeviceComboBox(&settings);
  DeviceComboBox = deviceCombo;
  DeviceComboBox->setMaxVisibleItems(20);
  // A view does not take ownership of its delegate, so the box is made its parent. The pointer is
  // kept in Entries because the popup sets the vendor column through it.
  deviceCombo->Entries = new TDeviceEntryDelegate(DeviceComboBox);
  DeviceComboBox->setItemDelegate(deviceCombo->Entries);
  DeviceComboBox->setMinimumWidth(360);
  auto* nav = new QHBoxLayout;
  nav->addWidget(previewDevice);
  nav->addWidget(DeviceComboBox, 1);
  nav->addWidget(nextDevice);
  grid.addLayout(nav, 0, 0, 1, 3);

  GeraeteGrafik = new QLabel(&settings);
  GeraeteGrafik->setFixedSize(200, 150);
  GeraeteGrafik->setAlignment(Qt::AlignCenter);
  grid.addWidget(GeraeteGrafik, 1, 0, 6, 1);
  grid.addWidget(TrText(BoldCaption(&settings), kGeraetPortFormCtx, QT_TR_NOOP("Hersteller")), 1, 1);
  grid.addWidget(TrText(BoldCaption(&settings), kGeraetPortFormCtx, QT_TR_NOOP("Name")), 2, 1);
  grid.addWidget(TrText(BoldCaption(&settings), kGeraetPortFormCtx, QT_TR_NOOP("Typ")), 3, 1);
  VendorLabel = new QLabel(&settings);
  NameLabel = new QLabel(&settings);
  DeviceLabel = new QLabel(&settings);
  grid.addWidget(VendorLabel, 1, 2);
  grid.addWidget(NameLabel, 2, 2);
  grid.addWidget(DeviceLabel, 3, 2);
  ShowQuorvixPage = LinkLabel(&settings);
  ShowVendorPage1 = LinkLabel(&settings);
  ShowVendorPage2 = LinkLabel(&settings);
  grid.addWidget(ShowQuorvixPage, 4, 1, 1, 2);
  grid.addWidget(ShowVendorPage1, 5, 1, 1, 2);
  grid.addWidget(ShowVendorPage2, 6, 1, 1, 2);
}

// The automatic actions and the serial and USB HID ports (rows 7..10).
void TGeraetPort_Form::BuildPortChoice(QWidget& settings, QGridLayout& grid) {
  CheckBoxAutoStart = TrText(new QCheckBox(&settings), kGeraetPortFormCtx, QT_TR_NOOP("Automatisch Aufzeichnung starten"));
  CheckBoxOeffneToolbox = TrText(new QCheckBox(&settings), kGeraetPortFormCtx, QT_TR_NOOP("Automatisch Toolbox öffnen"));
  grid.addWidget(CheckBoxAutoStart, 7, 0, 1, 3);
  grid.addWidget(CheckBoxOeffneToolbox, 8, 0, 1, 3);

  SerialLabel = TrText(new QLabel(&settings), kGeraetPortFormCtx, QT_TR_NOOP("RS232 (Seriell)"));
  COMComboBox = new TDropDownComboBox(&settings);
  COMComboBox->setEditable(true);  // a port name (pseudo-terminal, link) may be typed
  // Otherwise Enter would add the typed name to the list, which is meant to mirror
  // logic_.ComEntries.
  COMComboBox->setInsertPolicy(QComboBox::NoInsert);
  COMComboBox->setMaxVisibleItems(15);
  LinuxCheckbox = TrText(new QCheckBox(&settings), kGeraetPortFormCtx, QT_TR_NOOP("Linux kompatibel"));
  grid.addWidget(SerialLabel, 9, 0);
  grid.addWidget(COMComboBox, 9, 1);
  grid.addWidget(LinuxCheckbox, 9, 2);
  UsbLabel = TrText(new QLabel(&settings), kGeraetPortFormCtx, QT_TR_NOOP("USB (HID)"));
  USBHIDComboBox = new TDropDownComboBox(&settings);
  grid.addWidget(UsbLabel, 10, 0);
  grid.addWidget(USBHIDComboBox, 10, 1, 1, 2);
}

// Page "Geräteauswahl einschränken": which devices the list offers.
void TGeraetPort_Form::BuildSelectionPage() {
  auto* select = new QWidget(PageControl1);
  auto* sl = new QVBoxLayout(select);
  ListView1 = new QTreeWidget(select);
  ListView1->setRootIsDecorated(false);
  RetranslateOf(this)->Add([this] { ListView1->setHeaderLabels({tr("Gerät"), tr("Hersteller"), tr("Port")}); });
  sl->addWidget(ListView1);
  auto* buttons = new QHBoxLayout;
  ButtonSelectAll = TrText(new QPushButton(select), kGeraetPortFormCtx, QT_TR_NOOP("alles auswählen"));
  ButtonUnselectAll = TrText(new QPushButton(select), kGeraetPortFormCtx, QT_TR_NOOP("alles abwählen"));
  buttons->addWidget(ButtonSelectAll);
  buttons->addWidget(ButtonUnselectAll);
  buttons->addStretch();
  sl->addLayout(buttons);
  const int tab = PageControl1->addTab(select, QString());
  RetranslateOf(this)->Add([this, tab] { PageControl1->setTabText(tab, tr("Geräteauswahl einschränken")); });
}

void TGeraetPort_Form::BuildCloseButton(QVBoxLayout& top) {
  Button_Ok = TrText(new QPushButton(this), kGeraetPortFormCtx, QT_TR_NOOP("Schließen"));
  // Enter anywhere in the dialog (the typed port name too) closes it as the button does.
  for (QPushButton* b : {previewDevice, nextDevice, ButtonSelectAll, ButtonUnselectAll}) b->setAutoDefault(false);
  Button_Ok->setDefault(true);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(Button_Ok);
  top.addLayout(bottom);
}

void TGeraetPort_Form::ConnectEvents() {
  DeviceComboBox->OnDropDown = [this] {
    // The list is read again at each opening; Refresh then puts it into the box before the popup
    // measures and shows it.
    logic_.FillDeviceComboBox();
    Refresh();
  };
  connect(DeviceComboBox, &QComboBox::activated, this, &TGeraetPort_Form::DeviceComboBoxChange);
  connect(previewDevice, &QPushButton::clicked, this, &TGeraetPort_Form::BackwardDeviceClick);
  connect(nextDevice, &QPushButton::clicked, this, &TGeraetPort_Form::ForwardDeviceClick);
  for (QLabel* l : {ShowQuorvixPage, ShowVendorPage1, ShowVendorPage2})
    connect(l, &QLabel::linkActivated, this, &TGeraetPort_Form::ShowURL);
  // toggled also fires when the program sets the box, unlike clicked; refreshing_ keeps the value
  // written by Refresh from coming back as input.
  connect(CheckBoxAutoStart, &QCheckBox::toggled, this, [this](bool on) {
    if (!refreshing_) logic_.AutoStart = on;
  });
  connect(CheckBoxOeffneToolbox, &QCheckBox::toggled, this, [this](bool on) {
    if (!refreshing_) logic_.AutoOpenToolbox = on;
  });
  COMComboBox->OnDropDown = [this] { FillCOMComboBox(); };
  // Choosing from the list and finishing the typed text can both report the same name;
  // COMComboBoxChoice drops the second report because the text is then already stored.
  connect(COMComboBox, &QComboBox::activated, this, [this](int i) { COMComboBoxChoice(COMComboBox->itemText(i)); });
  connect(COMComboBox->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { COMComboBoxChoice(COMComboBox->currentText()); });
  connect(LinuxCheckbox, &QCheckBox::clicked, this, [this](bool on) {
    logic_.LinuxKompatibel = on;
    FillCOMComboBox();
  });
  USBHIDComboBox->OnDropDown = [this] { USBHIDComboBoxDropDown(); };
  connect(USBHIDComboBox, &QComboBox::activated, this, &TGeraetPort_Form::USBHIDComboBoxChoice);
  connect(PageControl1, &QTabWidget::currentChanged, this, &TGeraetPort_Form::PageControl1Change);
  // Changes the check marks in the list only. They reach logic_ when the page is left or the
  // dialog is closed with its button.
  connect(ButtonSelectAll, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
  });
  connect(ButtonUnselectAll, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
      ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
  });
  connect(Button_Ok, &QPushButton::clicked, this, &TGeraetPort_Form::Button_OKClick);
  // The device group text follows the language.
  RetranslateOf(this)->Add([this] { DeviceLabel->setText(DeviceGroupText(logic_.Gruppe, TextBeforeSemicolon(logic_.DeviceText()))); });
}

// ---------------------------------------------------------------------------------------------
// State into the controls

void TGeraetPort_Form::Refresh() {
  // The blockers below silence the boxes but not the line edit inside COMComboBox, which is an
  // object of its own. If it loses the focus while being disabled, editingFinished still arrives,
  // and this flag makes COMComboBoxChoice ignore it.
  refreshing_ = true;
  {
    const QSignalBlocker b1(DeviceComboBox), b2(COMComboBox), b3(USBHIDComboBox), b4(CheckBoxAutoStart),
        b5(CheckBoxOeffneToolbox), b6(LinuxCheckbox);
    DeviceComboBox->clear();
    for (const auto& e : logic_.DeviceEntries) DeviceComboBox->addItem(Q(e));
    DeviceComboBox->setCurrentIndex(logic_.DeviceIndex);
    DeviceComboBox->setEnabled(logic_.NavigationEnabled);
    previewDevice->setEnabled(logic_.NavigationEnabled);
    nextDevice->setEnabled(logic_.NavigationEnabled);

    VendorLabel->setText(Q(logic_.VendorText));
    NameLabel->setText(Q(logic_.NameText));
    DeviceLabel->setText(DeviceGroupText(logic_.Gruppe, TextBeforeSemicolon(logic_.DeviceText())));
    auto link = [](QLabel* l, const std::string& text) {
      // Escaped in the address and in the visible text, so that characters such as & and < are not
      // read as markup. Text that is no web link is shown without being clickable.
      l->setText(IsWebLink(text) ? "<a href=\"" + Q(text).toHtmlEscaped() + "\">" + Q(text).toHtmlEscaped() + "</a>"
                                 : Q(text).toHtmlEscaped());
    };
    link(ShowQuorvixPage, logic_.LinkQuorvix);
    link(ShowVendorPage1, logic_.LinkVendor1);
    link(ShowVendorPage2, logic_.LinkVendor2);
    CheckBoxAutoStart->setChecked(logic_.AutoStart);
    CheckBoxOeffneToolbox->setChecked(logic_.AutoOpenToolbox);
    CheckBoxOeffneToolbox->setEnabled(logic_.ToolboxCheckEnabled);

    COMComboBox->clear();
    for (const auto& e : logic_.ComEntries) COMComboBox->addItem(Q(e));
    // A USB HID device shows no serial port: the one kept belongs to the serial devices.
    const QString com = logic_.HidDevice ? QString() : Q(logic_.ComText);
    // A typed port name that is not in the list gives index -1; setEditText then shows it all the
    // same.
    COMComboBox->setCurrentIndex(logic_.HidDevice ? -1 : COMComboBox->findText(com, Qt::MatchExactly));
    COMComboBox->setEditText(com);
    LinuxCheckbox->setChecked(logic_.LinuxKompatibel);
    SerialLabel->setEnabled(logic_.SerialEnabled);
    COMComboBox->setEnabled(logic_.SerialEnabled);
    LinuxCheckbox->setEnabled(logic_.SerialEnabled);

    USBHIDComboBox->clear();
    // Stays -1 when no entry has the stored text, which leaves the box without a choice.
    int hi = -1;
    for (size_t i = 0; i < logic_.HidEntries.size(); ++i) {
      USBHIDComboBox->addItem(Q(logic_.HidEntries[i].Text));
      if (logic_.HidEntries[i].Text == logic_.HidText) hi = static_cast<int>(i);
    }
    USBHIDComboBox->setCurrentIndex(hi);
    UsbLabel->setEnabled(logic_.HidEnabled);
    USBHIDComboBox->setEnabled(logic_.HidEnabled);
  }
  RefreshPicture();
  refreshing_ = false;
}

void TGeraetPort_Form::RefreshPicture() {
  // A hidden dialog loads no picture; showing it does.
  picturePending_ = !isVisible();
  if (picturePending_) return;
  QPixmap pm;
  if (!logic_.PicturePath.empty()) pm.load(Q(logic_.PicturePath));
  // No path and a file that cannot be read end up here alike; clearing keeps the previous device's
  // picture from standing beside the new name.
  if (pm.isNull()) {
    GeraeteGrafik->clear();
    return;
  }
  // Fits the picture inside the label without distorting it: 400 x 400 becomes 150 x 150 in the
  // 200 x 150 field.
  GeraeteGrafik->setPixmap(pm.scaled(GeraeteGrafik->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// ---------------------------------------------------------------------------------------------
// Operations

void TGeraetPort_Form::FillDeviceComboBox() {
  logic_.FillDeviceComboBox();
  Refresh();
}

void TGeraetPort_Form::FillSelectBox() {
  logic_.FillSelectBox();
  // Refresh does not touch the selection list, so it is rebuilt separately from the rows just
  // read.
  FillListView();
}

void TGeraetPort_Form::ReadDevice(const std::string& name) {
  logic_.ReadDevice(name);
  Refresh();
}

bool TGeraetPort_Form::ChangeDevice(const std::string& name) {
  const bool changed = logic_.ChangeDevice(name);
  // Also done when the change was not made, so the controls return to the device logic_ holds.
  Refresh();
  return changed;
}

bool TGeraetPort_Form::SetCsvImportDevice(const std::string& name) {
  const bool ok = logic_.SetCsvImportDevice(name);
  Refresh();
  return ok;
}

void TGeraetPort_Form::SetDevice(const std::string& name) {
  logic_.SetDevice(name);
  Refresh();
}

void TGeraetPort_Form::FillCOMComboBox() {
  // Refresh below writes ComText into the field, so typed text not taken over first would be lost.
  // For a USB HID device the field is blank on purpose; reading it would wipe the serial port kept
  // for the other devices.
  if (!logic_.HidDevice) logic_.ComText = S(COMComboBox->currentText());  // a name typed counts
  // A hidden dialog reads the system's ports when it is shown, or when a stored port is looked up.
  if (isVisible())
    logic_.FillCOMComboBox();
  else
    logic_.FillCOMComboBoxLater();
  Refresh();
}

void TGeraetPort_Form::USBHIDComboBoxDropDown() {
  logic_.USBHIDComboBoxDropDown();
  Refresh();
}

void TGeraetPort_Form::WriteComPort() { logic_.WriteComPort(); }
void TGeraetPort_Form::WriteGeraetSettings() { logic_.WriteGeraetSettings(); }

void TGeraetPort_Form::WriteUsedInAllINIs() {
  // The check marks live in the list until now; without this step the flags from the last reading
  // would be written.
  TakeChecksFromList();
  logic_.WriteUsedInAllINIs();
}

void TGeraetPort_Form::EnableCombos(bool on) {
  logic_.EnableCombos(on);
  Refresh();
}

void TGeraetPort_Form::CheckPortDeviceInCombo() {
  // exec() blocks until the dialog is closed. A dialog already on screen is left as it is and not
  // started a second time.
  if (logic_.CheckPortDeviceInCombo() && !isVisible()) exec();
}

bool TGeraetPort_Form::AutoStartChecked() const { return CheckBoxAutoStart->isChecked(); }
bool TGeraetPort_Form::AutoOpenToolboxChecked() const { return CheckBoxOeffneToolbox->isChecked(); }

// ---------------------------------------------------------------------------------------------
// Event handlers

void TGeraetPort_Form::DeviceComboBoxChange(int index) {
  logic_.DeviceIndex = index;
  // The first Refresh shows the new choice with box and arrows locked while SelectDevice works;
  // the second shows the state it leaves behind.
  logic_.NavigationEnabled = false;
  Refresh();
  logic_.SelectDevice(index);
  Refresh();
  // Paints the new picture at once instead of waiting for the event loop.
  GeraeteGrafik->repaint();
}

void TGeraetPort_Form::BackwardDeviceClick() {
  logic_.BackwardDeviceClick();
  Refresh();
}

void TGeraetPort_Form::ForwardDeviceClick() {
  logic_.ForwardDeviceClick();
  Refresh();
}

void TGeraetPort_Form::COMComboBoxChoice(const QString& text) {
  if (refreshing_) return;
  const std::string t = S(text);
  // Merely leaving the field also ends editing, so only a text that really differs goes on to
  // SetPort. An emptied field is remembered as empty but sets no port.
  if (t == logic_.ComText) return;
  logic_.ComText = t;
  if (!t.empty()) logic_.SetPort(t);
}

void TGeraetPort_Form::USBHIDComboBoxChoice(int index) {
  if (index < 0 || index >= static_cast<int>(logic_.HidEntries.size())) return;
  // A copy and not a reference, so product and identity stay valid even if HidEntries is refilled
  // during the call.
  const THidEntry e = logic_.HidEntries[static_cast<size_t>(index)];
  logic_.HidText = e.Text;
  logic_.SetUSBPort(e.Product, e.Identity);
}

void TGeraetPort_Form::ShowURL(const QString& text) {
  // Tested again at the point of opening, since openUrl hands other schemes to whichever program
  // is registered for them.
  if (!IsWebLink(S(text))) {
    SiCommon->LogWarning("Link wird nicht geöffnet (keine Web-Adresse) : " + S(text));
    return;
  }
  QDesktopServices::openUrl(QUrl(text.trimmed()));
}

void TGeraetPort_Form::TakeChecksFromList() {
  // Row i of the list stands for SelectRows[i], so the list must keep the order FillListView gave
  // it; sorting it would move the flags to other devices. If the page was never opened the list is
  // empty, n is 0 and no flag changes.
  const int n = std::min<int>(ListView1->topLevelItemCount(), static_cast<int>(logic_.SelectRows.size()));
  for (int i = 0; i < n; ++i)
    logic_.SelectRows[static_cast<size_t>(i)].Used = ListView1->topLevelItem(i)->checkState(0) == Qt::Checked;
}

void TGeraetPort_Form::FillListView() {
  ListView1->clear();
  for (const auto& row : logic_.SelectRows) {
    auto* item = new QTreeWidgetItem(ListView1, {Q(row.Name), Q(row.Vendor), Q(row.Port)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, row.Used ? Qt::Checked : Qt::Unchecked);
    QFont f = item->font(0);
    f.setBold(true);  // only the device name is bold
    item->setFont(0, f);
  }
}

void TGeraetPort_Form::PageControl1Change(int page) {
  // Leaving "Geräteauswahl einschränken": store the used flags and rebuild the device list.
  if (page_ == 1 && page != 1) {
    const QString caption = windowTitle();
    setWindowTitle(caption + tr(" (speichere Auswahl ...)"));
    WriteUsedInAllINIs();
    setWindowTitle(caption);
    logic_.FillDeviceComboBox();
    Refresh();
  }
  // The signal names only the new page, so the old one is remembered here for the test above at
  // the next change. Port and device settings are written at each change of page, in either
  // direction.
  page_ = page;
  logic_.WriteComPort();
  logic_.WriteGeraetSettings();
  if (page == 1) {
    const QString caption = windowTitle();
    setWindowTitle(caption + tr(" (lese Geräteliste ...)"));
    // Reads the devices again on each visit to the page and replaces the rows and their check
    // marks.
    FillSelectBox();
    setWindowTitle(caption);
  }
}

void TGeraetPort_Form::Button_OKClick() {
  // Must come before StoreOnClose, which otherwise would not see marks set since the page was
  // opened.
  TakeChecksFromList();
  logic_.StoreOnClose();
  Refresh();
  // The handler also works on a dialog that is not shown: state is stored and AfterClose runs,
  // only the closing itself is left out.
  if (isVisible()) done(QDialog::Accepted);
  logic_.AfterClose();
}

void TGeraetPort_Form::StorePosition() {
  // Puts back the plain caption in the current language, without any progress text added by
  // PageControl1Change.
  setWindowTitle(tr(kCaption));
  SaveToolboxPosition(this);
}

void TGeraetPort_Form::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  LoadToolboxPosition(this);
  // The dialog already counts as visible here, so this Refresh loads a pending picture too. The
  // other branch is for lists that were read earlier while only the picture is still missing.
  if (!logic_.DeviceListRead() || !logic_.COMListRead()) {
    logic_.EnsureDeviceList();
    logic_.EnsureCOMList();
    Refresh();
  } else if (picturePending_) {
    RefreshPicture();
  }
}

void TGeraetPort_Form::closeEvent(QCloseEvent* e) {
  StorePosition();
  QDialog::closeEvent(e);
}

// Reached by the close button and by Escape through reject(). The position is stored first, while
// the dialog is still on screen, because the base class hides it.
void TGeraetPort_Form::done(int r) {
  StorePosition();
  QDialog::done(r);
}
