// "INI Editor" of the tools menu ("MemINI betrachten").
#include "IniEditor.h"
#include "platform/QtText.h"

#include "platform/Retranslate.h"

#include "DeviceRoot.h"
#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "LogStream.h"
#include "ProgramState.h"
#include "Session.h"
#include "text/Codec.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {
// The context must equal the class name: tr() in a Q_OBJECT class looks strings up under that
// name, and each QT_TRANSLATE_NOOP here files its text under the same one.
const char* const kIniEditorCtx = "TIniEditorForm";
// Only marked for translation here; the macro returns the text unchanged, so the file dialogs get
// it through tr(kFilter).
const char* const kFilter = QT_TRANSLATE_NOOP("TIniEditorForm", "Quorvix Geräte INI|*.ini;*.INI");
}  // namespace

// Builds the menus, the editor, the hidden search line and the buttons, but loads no text; that
// waits for showEvent. The widgets get this dialog or one of its children as parent, so Qt deletes
// them along with it.
TIniEditorForm::TIniEditorForm(TQXSession& session, QWidget* parent) : QDialog(parent), session_(session) {
  setObjectName("IniEditorForm");
  TrText(this, kIniEditorCtx, QT_TRANSLATE_NOOP("TIniEditorForm", "INI Editor"));
  resize(640, 560);
  auto* top = new QVBoxLayout(this);
  auto* menu = new QMenuBar(this);
  top->setMenuBar(menu);
  QMenu* file = TrText(menu->addMenu(QString()), kIniEditorCtx, QT_TRANSLATE_NOOP("TIniEditorForm", "Datei"));
  Laden1 = TrText(file->addAction(QString()), kIniEditorCtx, QT_TRANSLATE_NOOP("TIniEditorForm", "Laden"));
  Laden1->setObjectName("Laden1");
  connect(Laden1, &QAction::triggered, this, [this] { Laden1Click(); });
  Speichernunter1 = TrText(file->addAction(QString()), kIniEditorCtx, QT_TRANSLATE_NOOP("TIniEditorForm", "Speichern unter ..."));
  Speichernunter1->setObjectName("Speichernunter1");
  connect(Speichernunter1, &QAction::triggered, this, [this] { Speichernunter1Click(); });
  QMenu* edit = TrText(menu->addMenu(QString()), kIniEditorCtx, QT_TRANSLATE_NOOP("TIniEditorForm", "Bearbeiten"));

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setCenterOnScroll(false);
  QAction* cut = TrText(edit->addAction(QString()), kIniEditorCtx, QT_TRANSLATE_NOOP("TIniEditorForm", "Ausschneiden"));
  cut->setShortcut(QKeySequence::Cut);
  // Cut, copy and paste go straight to the editor's own slots, so they need no handler in this
  // class.
  connect(cut, &QAction::triggered, Memo1, &QPlainTextEdit::cut);
  QAction* copy = TrText(edit->addAction(QString()), kIniEditorCtx, QT_TRANSLATE_NOOP("TIniEditorForm", "Kopieren"));
  copy->setShortcut(QKeySequence::Copy);
  connect(copy, &QAction::triggered, Memo1, &QPlainTextEdit::copy);
  QAction* paste = TrText(edit->addAction(QString()), kIniEditorCtx, QT_TRANSLATE_NOOP("TIniEditorForm", "Einfügen"));
  paste->setShortcut(QKeySequence::Paste);
  connect(paste, &QAction::triggered, Memo1, &QPlainTextEdit::paste);
  edit->addSeparator();
  Suchen1 = TrText(edit->addAction(QString()), kIniEditorCtx, QT_TRANSLATE_NOOP("TIniEditorForm", "Su&chen..."));
  Suchen1->setObjectName("Suchen1");
  Suchen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  // Also added to the dialog itself, so Ctrl+F belongs to the window and not just to the menu
  // entry.
  addAction(Suchen1);
  connect(Suchen1, &QAction::triggered, this, [this] { Suchen1Click(); });
  top->addWidget(Memo1, 1);

  // The search line (hidden until Ctrl+F): Enter searches on, the arrow button turns the direction.
  auto* findRow = new QWidget(this);
  findRow->setObjectName("FindDialog1");
  auto* fl = new QHBoxLayout(findRow);
  fl->setContentsMargins(0, 0, 0, 0);
  FindText = new QLineEdit(findRow);
  FindText->setObjectName("FindText");
  RetranslateOf(this)->Add([this] { FindText->setPlaceholderText(tr("Suchen nach")); });
  auto* next = new QPushButton(findRow);
  TrText(next, kIniEditorCtx, QT_TRANSLATE_NOOP("TIniEditorForm", "Weitersuchen"));
  FindUp = new QAction(this);
  FindUp->setCheckable(true);
  auto* up = new QPushButton(findRow);
  TrText(up, kIniEditorCtx, QT_TRANSLATE_NOOP("TIniEditorForm", "Aufwärts"));
  up->setCheckable(true);
  // FindUp holds the direction the search reads. The link runs one way: checking FindUp from code
  // does not press the button.
  connect(up, &QPushButton::toggled, FindUp, &QAction::setChecked);
  fl->addWidget(FindText, 1);
  fl->addWidget(next);
  fl->addWidget(up);
  findRow->hide();
  // Enter and "Weitersuchen" share this path, so text and direction are read afresh at each
  // search.
  auto find = [this] { FindDialog1Find(FindText->text(), !FindUp->isChecked()); };
  connect(FindText, &QLineEdit::returnPressed, this, find);
  connect(next, &QPushButton::clicked, this, find);
  top->addWidget(findRow);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  Button_Uebernehmen = new QPushButton(this);
  Button_Uebernehmen->setObjectName("Button_Uebernehmen");
  TrText(Button_Uebernehmen, kIniEditorCtx, QT_TRANSLATE_NOOP("TIniEditorForm", "Übernehmen"));
  // Keeps the dialog from making this its default button; otherwise Enter in the search line could
  // also apply the text and close the window.
  Button_Uebernehmen->setAutoDefault(false);
  connect(Button_Uebernehmen, &QPushButton::clicked, this, [this] { Button_UebernehmenClick(); });
  Button2 = new QPushButton(this);
  Button2->setObjectName("Button2");
  TrText(Button2, kIniEditorCtx, QT_TRANSLATE_NOOP("TIniEditorForm", "Abbrechen"));
  Button2->setAutoDefault(false);
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  buttons->addWidget(Button_Uebernehmen);
  buttons->addWidget(Button2);
  top->addLayout(buttons);
}

// The text is fetched on showing, not on construction, so a dialog object that is shown again
// starts from the device's INI of that moment.
void TIniEditorForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

// Splitting on '\n' keeps empty parts: "a\nb\n" gives "a", "b" and "", and an empty editor gives
// one empty entry, not an empty list. Joining the entries with a line end restores the text
// exactly.
QStringList TIniEditorForm::EditorLines() const {
  // One entry per line as the editor shows them (a trailing empty line counts).
  return Memo1->toPlainText().split('\n');
}

// Fills opening_ and the editor from the same formatted lines. Button_UebernehmenClick compares
// against that copy, so differences made by FormatIniLines alone do not count as an edit.
void TIniEditorForm::FormShow() {
  SiMethode->LogMessage("IniEditor - procedure TIniEditorForm.FormShow");
  TQXDevice* dev = session_.Device();
  if (!dev) return;
  // Drops a file name that loading or saving put into the title during an earlier showing.
  setWindowTitle(tr("INI Editor"));
  const TStringList lines = FormatIniLines(dev->DeviceIni.GetStrings());
  opening_.clear();
  for (const std::string& l : lines) opening_ << Q(l);
  Memo1->setPlainText(opening_.join('\n'));
}

// Compares the editor with opening_ and writes to the device only on a difference. The whole INI
// is replaced by the editor's lines, not merged with it.
void TIniEditorForm::Button_UebernehmenClick() {
  SiUseractions->LogMessage("IniEditor - procedure TIniEditorForm.Button_UebernehmenClick");
  const QStringList now = EditorLines();
  // An unchanged text closes the dialog without touching the device, marking the stream or calling
  // OnApplied. Edits that were undone by hand end here too.
  if (now == opening_) {
    accept();
    return;
  }
  if (TQXDevice* dev = session_.Device()) {
    TStringList lines;
    lines.reserve(static_cast<size_t>(now.size()));
    for (const QString& l : now) lines.push_back(S(l));
    dev->DeviceIni.SetStrings(lines);
  }
  // The applied text becomes the new reference, so a second call with the same text takes the
  // unchanged path above.
  opening_ = now;
  // Closes before the callback, so OnApplied runs with the editor already hidden.
  accept();
  // The mark goes to the stream of the channel being shown; without such a stream it is skipped,
  // and OnApplied still runs.
  if (TQXLogMemoryStream* s = session_.Stream(session_.State().ShownChannel)) s->Info.SetViewModified(true);
  if (OnApplied) OnApplied();
}

// Nothing was written to the device while editing, so closing is enough to discard the text.
void TIniEditorForm::Button2Click() { reject(); }

// With UserRoot "/data/qx" the result is "/data/qx/Geraete" if that is an existing directory,
// otherwise "/data/qx". An empty UserRoot gives an empty string, not the path "/Geraete".
std::string TIniEditorForm::DeviceFolder() const {
  // The device files of the user folder; a name typed alone lands there, not where the program started.
  const std::string root = session_.State().UserRoot;
  if (root.empty()) return {};
  const std::string devices = root + "/Geraete";
  return QFileInfo(Q(devices)).isDir() ? devices : root;
}

// Replaces only the editor's text. opening_ keeps the device's lines, so "Übernehmen" sees a
// loaded file as an edit and writes it to the device; "Abbrechen" leaves the device as it was.
void TIniEditorForm::Laden1Click() {
  const QString text = tr("Achtung!") + "\r\n\r\n" +
                       tr("Sie laden eine \"fremde\" INI Datei in den Editor. Wen die INI Datei nicht zu dem Gerät "
                          "passt kann dies zu Problemen führen. ") +
                       "\r\n\r\n" + tr("Wollen Sie fortfahren?");
  if (ShowMessageBox(TMsgKind::Warning, S(text), "Quorvix", mbOK | mbCancel) != mrOk) return;
  const std::string file = Host().ChooseOpenFile(S(tr("INI Datei laden")), DeviceFolder(), S(tr(kFilter)));
  if (file.empty()) return;
  QFile f(Q(file));
  if (!f.open(QIODevice::ReadOnly)) {
    ShowMessageBox(TMsgKind::Error, S(tr("Die Datei kann nicht gelesen werden: %1").arg(Q(file))));
    return;
  }
  // An INI file is small; anything huge is not one.
  constexpr qint64 kMaxIni = 16 * 1024 * 1024;
  // Checked before readAll, so an oversized file is never pulled into memory. The limit is
  // 16777216 bytes, and a file of exactly that size still passes.
  if (f.size() > kMaxIni) {
    ShowMessageBox(TMsgKind::Error, S(tr("Die Datei ist zu groß für eine INI Datei: %1").arg(Q(file))));
    return;
  }
  // Device files are Windows-1252, or UTF-8 where they hold a character that code page lacks.
  const QByteArray raw = f.readAll();
  // The byte count is passed along, so a zero byte in the file does not cut the text short.
  QString content = Q(DecodeTolerant(std::string(raw.constData(), static_cast<size_t>(raw.size()))));
  // Windows line ends become the single '\n' that EditorLines splits on; saving puts "\r\n" back.
  content.replace("\r\n", "\n");
  Memo1->setPlainText(content);
  setWindowTitle(tr("INI Editor - ") + QFileInfo(Q(file)).fileName());
}

// Writes the editor's present lines, including edits not yet applied. Neither the device nor
// opening_ changes, so "Übernehmen" is still needed afterwards.
void TIniEditorForm::Speichernunter1Click() {
  const QString text =
      tr("Das Abspeichern in eine Datei bewirkt NICHT eine Aktualisierung der eingebetteten INI Datei. ") + "\r\n" +
      tr("Es dient lediglich zum Ablegen von INI Dateien. ") + "\r\n\r\n" +
      tr("Sollten Sie allerdings eine bestehende INI Datei überschreiben, so wird diese mitunter bei der nächsten "
         "Aufzeichnung genutzt.");
  if (ShowMessageBox(TMsgKind::Information, S(text), "Quorvix", mbOK | mbCancel) != mrOk) return;
  const std::string file = Host().ChooseSaveFile(S(tr("INI Datei speichern")), DeviceFolder(), S(tr(kFilter)), "");
  if (file.empty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QFile f(Q(file));
  // The chain stops at the first failing step. The flush pushes buffered bytes out while the
  // result can still reach ok. Lines are joined, not terminated: "a", "b", "" becomes
  // "a\r\nb\r\n", while "a", "b" ends without a line break.
  const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                  f.write(QByteArray::fromStdString(EncodeFileText(S(EditorLines().join("\r\n"))))) >= 0 && f.flush();
  f.close();
  // Override cursors are stacked, so this one call matches the one above on success and failure
  // alike, and comes before the message box so that it does not show the wait cursor.
  QApplication::restoreOverrideCursor();
  if (!ok) {
    ShowMessageBox(TMsgKind::Error, S(tr("Die Datei kann nicht geschrieben werden: %1").arg(Q(file))));
    return;
  }
  setWindowTitle(tr("INI Editor - ") + QFileInfo(Q(file)).fileName());
}

// The parent of FindText is the whole search row, so the buttons appear with it. Selecting the old
// term lets typing replace it.
void TIniEditorForm::Suchen1Click() {
  FindText->parentWidget()->show();
  FindText->setFocus();
  FindText->selectAll();
}

bool TIniEditorForm::FindDialog1Find(const QString& text, bool down) {
  if (text.isEmpty()) return false;
  QTextDocument* doc = Memo1->document();
  const int caretLine = Memo1->textCursor().blockNumber();
  const int step = down ? 1 : -1;
  for (int i = caretLine + step; i >= 0 && i < doc->blockCount(); i += step) {
    const QTextBlock b = doc->findBlockByNumber(i);
    // Looks from the line's start in both directions, so an upward search also selects the
    // leftmost hit. Case must match.
    const int at = b.text().indexOf(text, 0, Qt::CaseSensitive);
    if (at < 0) continue;
    QTextCursor c(doc);
    // Block positions count from the document's start: a line starting at 100 with a
    // three-character hit at 5 puts the anchor at 105 and the caret at 108. The caret thus stays
    // in the found line, and the next search moves on from there.
    c.setPosition(b.position() + at);
    c.setPosition(b.position() + at + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
    Memo1->setTextCursor(c);
    return true;
  }
  return false;
}
