#pragma once
// Stand-in for the registry keys the program keeps besides file types: one INI file, by default
// $XDG_CONFIG_HOME/Quorvix/Registry.ini, with one section per key named by its root and path
// ("HKEY_CURRENT_USER\Software\Maker\Tool"). A key's default value is stored under the name "@".
// Every call reads the file afresh and every change writes it at once, so several programs can
// share it. Nothing here throws; failures give false or an empty text and are logged.
#include <string>

enum TRegRootKey { HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

class TQXRegistry {
 public:
  explicit TQXRegistry(std::string fileName = DefaultFileName());
  // $XDG_CONFIG_HOME/Quorvix/Registry.ini (empty when no home folder is known).
  static std::string DefaultFileName();
  const std::string& FileName() const { return file_; }

  TRegRootKey RootKey = HKEY_CURRENT_USER;

  // A key beginning with "\" is taken from the root, any other relative to the open key.
  bool OpenKey(const std::string& key, bool canCreate);
  // Opens an existing key; writes through it fail.
  bool OpenKeyReadOnly(const std::string& key);
  void CloseKey();
  // Root and path of the open key; empty when none is open.
  const std::string& CurrentPath() const { return current_; }

  bool KeyExists(const std::string& key) const;
  // Deletes the key with all its subkeys; false when it did not exist or the file cannot be written.
  bool DeleteKey(const std::string& key);

  // Values of the open key; "" names the default value.
  bool ValueExists(const std::string& name) const;
  std::string ReadString(const std::string& name) const;
  bool WriteString(const std::string& name, const std::string& value);
  bool DeleteValue(const std::string& name);

 private:
  // Section of a key (absolute or relative to the open one); empty for an unusable name.
  std::string SectionOf(const std::string& key) const;
  bool SectionExists(const std::string& section) const;
  bool Open(const std::string& key, bool canCreate, bool readOnly);

  std::string file_;
  std::string current_;
  bool readOnly_ = false;
};
