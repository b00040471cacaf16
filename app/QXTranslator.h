#pragma once
// Message texts through Qt's translation system: "IDS_n" in the context "IDS"; the built-in
// German text when no translation is loaded.
void InstallQtMessageTranslator();
