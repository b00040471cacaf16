#pragma once
// The "Device" session's lines for the yes/no answers every driver gives: positive outcomes at
// verbose level, negative ones as warnings. Each returns the outcome it logged.
#include <string>

bool LogDatenGueltig(bool valid, const std::string& tag);
bool LogIsLogData(bool log, const std::string& tag);
