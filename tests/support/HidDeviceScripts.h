#pragma once
// USB HID devices for the session tests on the stand-in HID library: their identity and the
// reports and answers they give (PowerLog 6S, iCharger DUO, WTDL1, GLOG1).
#include "FakeHidLibrary.h"
#include "GeraetPort_Form.h"
#include "HidLoggerAnswers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace hid_devices {

using fakehid::TDeviceScript;

// Little-endian number into a report as the device sends it; `at` counts as the telegram does,
// from the report number the port puts in front of an unnumbered report.
inline void Put(fakehid::Bytes& r, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) r[at - 1 + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

inline TDeviceScript Device(uint16_t vid, uint16_t pid, std::string serial, std::string product, std::string vendor) {
  TDeviceScript s;
  s.VendorId = vid;
  s.ProductId = pid;
  s.Serial = std::move(serial);
  s.Product = std::move(product);
  s.Manufacturer = std::move(vendor);
  s.Descriptor = fakehid::VendorDescriptor();
  return s;
}

// ---- PowerLog 6S: 64-byte reports without number.

inline TDeviceScript PowerLog(const std::string& serial) { return Device(0x0483, 0x5750, serial, "PowerLog 6S", "Junsi"); }

// Control report of kind 07h: the sampling interval.
inline fakehid::Bytes PowerLogInterval(uint32_t ms) {
  fakehid::Bytes r(64, '\0');
  Put(r, 1, 0x07, 1);
  Put(r, 2, 0x20, 1);
  Put(r, 3, 0x21, 1);
  Put(r, 4, ms, 4);
  return r;
}

// Measured values: voltage in 10 mV, current in 10 mA, six cells of a sixth of the voltage.
inline fakehid::Bytes PowerLogValues(int volt10mV, int current10mA) {
  fakehid::Bytes r(64, '\0');
  Put(r, 1, 0x30, 1);
  Put(r, 2, 0x10, 1);
  Put(r, 8, static_cast<uint32_t>(current10mA), 2);
  Put(r, 10, static_cast<uint32_t>(volt10mV), 2);
  Put(r, 12, static_cast<uint32_t>(volt10mV / 10), 4);
  for (size_t n = 0; n < 6; ++n) Put(r, 16 + 2 * n, static_cast<uint32_t>(volt10mV * 10 / 6), 2);
  Put(r, 30, 251, 2);
  return r;
}

// ---- iCharger 4010 DUO: a "$" line of its log as the report it sends for that record.

inline fakehid::Bytes IChargerReport(const std::string& line) {
  std::vector<uint32_t> f;
  std::stringstream in(line.substr(1));
  for (std::string field; std::getline(in, field, ';');) f.push_back(static_cast<uint32_t>(std::stoll(field)));
  fakehid::Bytes r(64, '\0');
  if (f.size() < 21) return r;
  Put(r, 1, 0x2A, 1);
  Put(r, 2, 0x10, 1);
  Put(r, 3, f[0], 1);   // channel
  Put(r, 4, f[2], 4);   // time ms
  Put(r, 8, f[1], 1);   // log state
  Put(r, 9, f[3], 1);   // battery type
  Put(r, 11, f[5], 2);  // current
  Put(r, 13, f[6], 2);  // input voltage
  Put(r, 15, f[7], 2);  // battery voltage
  Put(r, 17, f[8], 4);  // capacity
  Put(r, 21, f[9], 2);
  Put(r, 23, f[10], 2);
  for (size_t n = 0; n < 10; ++n) Put(r, 25 + 2 * n, f[11 + n], 2);
  return r;
}

// A memory page of 19 measurements, minute k at 20.5 + k % 3 °C, from the page time (BCD).
inline fakehid::Bytes Wtdl1Page(int minuteBcd) {
  fakehid::Bytes r(64, '\0');
  r[0] = 0x02;
  r[1] = 0x3E;
  const int time[] = {minuteBcd, 0x10, 0x12, 0x03, 0x11};  // 12.03.2011 10:mm
  for (size_t i = 0; i < 5; ++i) r[2 + i] = static_cast<char>(time[i]);
  for (size_t k = 0; k < 19; ++k) {
    r[7 + 3 * k] = static_cast<char>(k);
    r[8 + 3 * k] = static_cast<char>(0x80);
    r[9 + 3 * k] = static_cast<char>(20 + k % 3);
  }
  return r;
}

// Firmware, clock and interval (1 minute) to the information requests; two pages and the end
// code to the transfer request (without the end code: a read-out that has not ended yet).
inline TDeviceScript Wtdl1(bool ends = true) {
  TDeviceScript s = Device(0x18EF, 0xE030, "", "WTDL1", "ELV");
  s.Answer = [ends](const fakehid::Bytes& w) -> std::vector<fakehid::Bytes> {
    if (w.size() < 5 || static_cast<uint8_t>(w[2]) != 0xF2) return {};
    switch (w[3]) {
      case 0x01: return {HidLoggerAnswer(0xA1, {0x12})};
      case 0x09: return {HidLoggerAnswer(0xA3, {0x33, 0x07, 0x14, 0x05, 0x04, 0x13})};
      case 0x08: return {HidLoggerAnswer(0xA4, {0x01, 0x00})};
      case 0x03:
        if (!ends) return {Wtdl1Page(0x15), Wtdl1Page(0x34)};
        return {Wtdl1Page(0x15), Wtdl1Page(0x34), HidLoggerAnswer(0xA2, {0x01})};
      default: return {};
    }
  };
  return s;
}

// ---- GLOG1: numbered 57-byte reports.

// Records of a GLOG1 transfer: the header and five data reports.
constexpr int kGlog1Records = 6;

// Answers the transfer request with the start mark, the header and the data, but no end mark:
// the transfer is cut short.
inline TDeviceScript Glog1() {
  TDeviceScript s = Device(0x18EF, 0xE031, "", "GLOG1", "ELV");
  s.Answer = [](const fakehid::Bytes& w) -> std::vector<fakehid::Bytes> {
    if (w.size() < 4 || static_cast<uint8_t>(w[2]) != 0xF2 || w[3] != 0x03) return {};
    std::vector<fakehid::Bytes> out = {Glog1Report(0xA2, {13}),
                                       Glog1Report(0xA8, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128, 128,
                                                          128, 0x80, 0x08, 0x00, 0x80, 0x00})};
    // Six samples of 14.07.2015 10:20:k.45 at +1 g on Z each.
    for (int k = 0; k < kGlog1Records - 1; ++k) out.push_back(Glog1Data(std::vector(6, Glog1Sample(0, 0, 0, 256, k))));
    return out;
  };
  return s;
}

// The device dialog's USB list opened (it lists the devices of the chosen device's HID name) and
// the entry of `product` picked; the dialog closed with OK. The list as it was opened.
inline std::vector<std::string> ChooseHidEntry(TGeraetPort_Form* dlg, const std::string& product) {
  std::vector<std::string> listed;
  EXPECT_TRUE(dlg->USBHIDComboBox->isEnabled());
  dlg->USBHIDComboBox->OnDropDown();
  int index = -1;
  for (int i = 0; i < dlg->USBHIDComboBox->count(); ++i) {
    listed.push_back(dlg->USBHIDComboBox->itemText(i).toStdString());
    if (listed.back().rfind(product, 0) == 0) index = i;
  }
  EXPECT_GE(index, 0) << "no USB entry for " << product;
  if (index < 0) return listed;
  dlg->USBHIDComboBox->setCurrentIndex(index);
  emit dlg->USBHIDComboBox->activated(index);
  dlg->Button_OKClick();
  return listed;
}

}  // namespace hid_devices
