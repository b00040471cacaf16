#pragma once
// A session whose user folder holds the built dictionaries, so that the language menu switches the
// running program; German is set again afterwards. Needs QX_LANGUAGE_DIR (the built dictionaries).
#include "QXTranslator.h"
#include "SessionFixture.h"

#include <QAction>

#include <filesystem>

class TLanguageSessionFixture : public TSessionFixture {
 protected:
  void BeforeWindow() override {
    namespace fs = std::filesystem;
    TSessionFixture::BeforeWindow();
    fs::create_directories(root / "Language");
    for (const auto& e : fs::directory_iterator(QX_LANGUAGE_DIR))
      fs::copy_file(e.path(), root / "Language" / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  void TearDown() override {
    TSessionFixture::TearDown();
    SetProgramLanguage(QX_LANGUAGE_DIR, 1);
  }
  // A click on the language menu's entry.
  void Switch(int language) {
    QAction* entry = form->findChild<QAction*>(QString("LangMenu%1").arg(language));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    ASSERT_EQ(ProgramLanguage(), language);
  }
};
