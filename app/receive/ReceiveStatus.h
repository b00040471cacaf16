#pragma once
// What the main window shows of the receive path: the port, receive and send indicators of the
// status bar, the port buttons and the start/stop button. The receive path writes it; the window
// observes Revision, as it does with LiveDisplays.
#include <string>

// Status bar images of the port, receive and send panels.
enum TIndicator : int {
  imgPortClosed = 110, imgPortOpen = 111, imgTxIdle = 112, imgRxIdle = 114, imgRxRecorded = 115,
  imgRxBuffered1 = 246, imgRxBuffered2 = 269, imgRxInvalid = 263, imgRxNotLogged = 264, imgRxError = 265,
};

// Port buttons: which of the three is down.
enum class TPortButton { Geschlossen, OffenKeineAufzeichnung, OffenMitAufzeichnung };

struct TStartStopButton {
  std::string Caption;
  int Image = 34;
  int Tag = 0;
};

struct TReceiveStatus {
  int PortImage = imgPortClosed;
  int RxImage = imgRxIdle;
  int TxImage = imgTxIdle;
  TPortButton PortButtons = TPortButton::Geschlossen;
  TStartStopButton StartStop;
  std::string Message;  // status bar text of the receive path (empty: none)
  unsigned Revision = 0;  // bumped by every setter

  void Touch() { ++Revision; }
  void SetPortImage(int image) { PortImage = image; Touch(); }
  void SetRxImage(int image) { RxImage = image; Touch(); }
  void SetTxImage(int image) { TxImage = image; Touch(); }
  void SetPortButtons(TPortButton down) { PortButtons = down; Touch(); }
  void SetMessage(const std::string& text) {
    if (Message == text) return;
    Message = text;
    Touch();
  }
  void SetStartStop(const std::string& caption, int image, int tag) {
    StartStop = {caption, image, tag};
    Touch();
  }
};
