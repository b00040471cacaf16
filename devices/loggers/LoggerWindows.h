#pragma once
// The toolbox windows of the family, registered under the class names of its descriptors.

// Registers every toolbox window of the family. Safe to call repeatedly.
void RegisterLoggerWindows();
