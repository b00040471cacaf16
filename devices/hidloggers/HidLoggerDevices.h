#pragma once
// Registers the loggers read over USB HID.
void RegisterHidLoggerDevices();
