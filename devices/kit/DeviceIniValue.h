#pragma once
// Values a driver or toolbox keeps in its device INI file: read from the file on disk (the
// device's image when there is no file) and written back into both, the file through an INI
// image of its current content so that every other line stays as it is. No Qt here.
#include <string>

class TQXDevice;

// The float of the device's INI file; def when the key is missing or no number.
double ReadDeviceIniFloat(const TQXDevice& device, const std::string& section, const std::string& key, double def);
// Sets the key in the device's INI image and in its file (written through a temporary file);
// false when the file could not be written (the image holds the value all the same).
bool WriteDeviceIniFloat(TQXDevice& device, const std::string& section, const std::string& key, double value);
// A factor read from the device INI: a value that is no finite number gives def, any other is
// clamped to lo..hi.
double ReadDeviceIniFactor(const TQXDevice& device, const std::string& section, const std::string& key, double def,
                           double lo, double hi);
