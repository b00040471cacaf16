/*
 * Keeps one process-wide map from class name to window creator, which the functions here reach
 * through WindowClasses. Registering an empty creator removes the entry, so a creator that is
 * found is never empty.
 */
#include "ToolboxWindowRegistry.h"

#include <map>

namespace {
std::map<std::string, ToolboxWindowCreator>& WindowClasses() {
  // Built on first use, so registrations made during static initialization find it ready.
  static std::map<std::string, ToolboxWindowCreator> m;
  return m;
}
}  // namespace

void RegisterToolboxWindow(const std::string& className, ToolboxWindowCreator create) {
  if (create) WindowClasses()[className] = std::move(create);
  else WindowClasses().erase(className);
}

void UnregisterToolboxWindow(const std::string& className) { WindowClasses().erase(className); }

bool IsToolboxWindowRegistered(const std::string& className) { return WindowClasses().count(className) > 0; }

const ToolboxWindowCreator* ToolboxWindowCreatorOf(const std::string& className) {
  auto it = WindowClasses().find(className);
  // The pointer holds until the class is unregistered; adding other classes does not move map
  // nodes.
  return it == WindowClasses().end() ? nullptr : &it->second;
}

std::vector<std::string> RegisteredToolboxWindows() {
  std::vector<std::string> names;
  for (const auto& [name, create] : WindowClasses()) names.push_back(name);
  return names;
}
