#include "QXTranslator.h"

#include "Messages.h"

#include <QCoreApplication>
#include <QString>

void InstallQtMessageTranslator() {
  SetMessageTranslator([](const std::string& id, const std::string& german) -> std::string {
    if (!QCoreApplication::instance()) return german;
    const QString t = QCoreApplication::translate("IDS", id.c_str());
    if (t.isEmpty() || t == QString::fromUtf8(id.data(), static_cast<int>(id.size()))) return german;
    return t.toUtf8().toStdString();
  });
}
