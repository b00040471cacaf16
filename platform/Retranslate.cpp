/*
 * Keeps widget texts in the active language by storing each one as a function that sets it. A
 * TRetranslate is a child and event filter of one widget; when that widget gets LanguageChange, it
 * reruns its functions in the order they were added.
 */
#include "Retranslate.h"

#include <QAbstractButton>
#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

TRetranslate::TRetranslate(QWidget* widget) : QObject(widget), widget_(widget) {
  if (widget) widget->installEventFilter(this);
}

void TRetranslate::Add(std::function<void()> apply) {
  apply();
  texts_.push_back(std::move(apply));
}

void TRetranslate::Apply() {
  for (auto& f : texts_) f();
}

bool TRetranslate::eventFilter(QObject* watched, QEvent* e) {
  if (watched == widget_ && e->type() == QEvent::LanguageChange) Apply();
  return QObject::eventFilter(watched, e);
}

TRetranslate* RetranslateOf(QObject* o) {
  QObject* p = o;
  while (p && !p->isWidgetType()) p = p->parent();
  auto* w = static_cast<QWidget*>(p);
  if (!w) return nullptr;
  // Direct children only: a deeper search could return the TRetranslate of a nested widget, which
  // goes away with that one.
  if (auto* t = w->findChild<TRetranslate*>(QString(), Qt::FindDirectChildrenOnly)) return t;
  return new TRetranslate(w);
}

void SetCaption(QObject* o, const QString& text) {
  // The plain QWidget test comes last, since buttons, labels, group boxes and menus are widgets
  // too and would get a window title instead.
  if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(text);
  else if (auto* l = qobject_cast<QLabel*>(o)) l->setText(text);
  else if (auto* g = qobject_cast<QGroupBox*>(o)) g->setTitle(text);
  else if (auto* m = qobject_cast<QMenu*>(o)) m->setTitle(text);
  else if (auto* a = qobject_cast<QAction*>(o)) a->setText(text);
  else if (auto* w = qobject_cast<QWidget*>(o)) w->setWindowTitle(text);
}

void TrToolTip(QWidget* o, const char* context, const char* source) {
  RetranslateOf(o)->Add([o, context, source] { o->setToolTip(QCoreApplication::translate(context, source)); });
}
