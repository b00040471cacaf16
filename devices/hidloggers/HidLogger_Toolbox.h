#pragma once
// What the HID logger toolbox windows share: a read-only list of status lines that follows the
// protocol's lines and keeps the last one in view.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

inline void ShowStatusLines(QPlainTextEdit* edit, const std::vector<std::string>& lines) {
  QStringList l;
  for (const std::string& s : lines) l << QString::fromStdString(s);
  const QString text = l.join(QLatin1Char('\n'));
  if (edit->toPlainText() == text) return;
  edit->setPlainText(text);
  edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
}
