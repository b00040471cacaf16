// The Akkumaster C3 window over a charger that reports the 0,5 A current variant: its current
// fields take 10 to 500 mA, a larger number typed is named and never written, one it takes goes
// out in the program block as typed.
#include "DefaultLocale.h"
#include "FakeSerialPeer.h"
#include "HostServices.h"
#include "HtronicAkkumaster_Protocol.h"
#include "HtronicAkkumaster_Toolbox.h"
#include "ProgramState.h"
#include "ReceiveHarness.h"
#include "Session.h"
#include "ToolboxPort.h"
#include "WindowShot.h"

#include <QApplication>
#include <QCheckBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// Runs the window and its link against a scripted serial peer, with time moving only through
// host.Advance. A first start and stop lets the link learn the variant, which the field limits are
// then checked against. Each case then types a number, starts the link again and reads the current
// back from the block the peer received.
TEST(AkkumasterWindow, TheCurrentFieldsTakeWhatTheChargersVariantTakes) {
  qxtest::TDefaultLocale locale{QLocale::c()};
  TFakeHost host;
  SetHost(&host);
  auto rx = std::make_unique<TQXReceiveHarness>(44);
  auto peer = std::make_unique<TFakeSerialPeer>(host, [&](const Bytes& c) { rx->Feed(c); });
  peer->script = [](const Bytes& w) {
    const uint8_t first = static_cast<uint8_t>(w[0]);
    // The 0x16 request gets the 11-byte answer, any other block just its own first byte. 0xEA
    // needs the cast because braces refuse a narrowing to a signed char.
    if (first == 0x16) return TFakeSerialPeer::Answers{{Bytes{0x16, 1, 5, 24, 12, 0x07, static_cast<char>(0xEA), 0, 0, 0, 0}}};
    return TFakeSerialPeer::Answers{{Bytes(1, static_cast<char>(first))}};
  };
  SetToolboxPort(peer.get());
  auto link = std::make_unique<TQXAkkumasterLink>(ActiveSession(), false, host);
  RegisterToolboxProtocol(44, link.get());
  {
    // This scope destroys the window before the link it points to.
    QWidget owner;
    TForm_HtronicAkkumaster_ToolBox w(&owner, ActiveSession(), link.get(), false);
    w.show();
    w.Pages->setCurrentIndex(1);
    // The version answer tells the 0,5 A variant.
    link->SetStartStop(0, true);
    host.Advance(100);
    link->SetStartStop(0, false);
    host.Advance(100);
    ASSERT_EQ(link->StromVariante(), 0);
    QSpinBox* charge = w.Page(0).Ladestrom;
    EXPECT_EQ(charge->maximum(), 500);
    EXPECT_EQ(w.Page(0).Entladestrom->maximum(), 500);
    w.Pages->setCurrentIndex(0);
    SaveWindowShot(&w, "AkkumasterC3_hints");
    w.Pages->setCurrentIndex(1);
    const struct {
      const char* typed;
      int sent;  // -1: refused, the field's value goes out
    } cases[] = {{"1500", -1}, {"501", -1}, {"500", 500}, {"+400", 400}, {"10", 10}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      // Starting from 100 keeps an earlier case's value from passing for this one.
      charge->setValue(100);
      charge->setFocus();
      QTest::keyClick(charge, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(charge, QString::fromLatin1(c.typed));
      host.shown.clear();
      QTest::keyClick(charge, Qt::Key_Return);
      QCoreApplication::processEvents();
      EXPECT_EQ(host.shown.size(), c.sent < 0 ? 1u : 0u);
      peer->written.clear();
      link->SetStartStop(0, true);
      host.Advance(100);
      link->SetStartStop(0, false);
      host.Advance(100);
      Bytes block;
      // The last 0x14 block wins; with none, block stays empty and the size check ends the test
      // before bytes 9 and 10 are read.
      for (const Bytes& b : peer->written)
        if (!b.empty() && static_cast<uint8_t>(b[0]) == 0x14) block = b;
      ASSERT_EQ(block.size(), 11u);
      // High byte first: 0x01 and 0xF4 give 256 + 244 = 500. Without the unsigned casts 0xF4 could
      // extend its sign and spoil the sum.
      const int mA = (static_cast<uint8_t>(block[9]) << 8) | static_cast<uint8_t>(block[10]);
      EXPECT_EQ(mA, c.sent < 0 ? 100 : c.sent);
    }
  }
  // The link is unregistered while it still exists, and the peer goes before rx, which its
  // callback feeds.
  UnregisterToolboxProtocol(44, link.get());
  SetToolboxPort(nullptr);
  link.reset();
  peer.reset();
  rx.reset();
  SetHost(nullptr);
}
