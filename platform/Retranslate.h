#pragma once
// Window texts that follow the active language. Each text is set through a small function that
// calls tr()/translate() again after every language switch (QEvent::LanguageChange reaches
// every window and its children).
#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QWidget;

class TRetranslate : public QObject {
  Q_OBJECT
 public:
  // Watches `widget` (and is freed with it).
  explicit TRetranslate(QWidget* widget);
  // Runs `apply` now and after every language switch.
  void Add(std::function<void()> apply);
  // Runs every stored function again.
  void Apply();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QPointer<QWidget> widget_;
  std::vector<std::function<void()>> texts_;
};

// The TRetranslate of `o` (of its nearest widget for other objects), created on first use.
TRetranslate* RetranslateOf(QObject* o);

// Sets the caption of `o` as its kind shows it: button, label and action text, group box and
// menu title, window title of docks, tool bars and windows.
void SetCaption(QObject* o, const QString& text);

// The caption of `o` := translate(context, source), now and after every switch. The source is a
// literal marked for the translation files (QT_TR_NOOP / QT_TRANSLATE_NOOP).
template <class W>
W* TrText(W* o, const char* context, const char* source) {
  RetranslateOf(o)->Add([o, context, source] { SetCaption(o, QCoreApplication::translate(context, source)); });
  return o;
}
// The tool tip of `o` likewise.
void TrToolTip(QWidget* o, const char* context, const char* source);
