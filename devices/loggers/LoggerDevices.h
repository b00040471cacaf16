#pragma once
// Registers the drivers of the data loggers and GPS receivers with the device factory. Safe to
// call repeatedly.
void RegisterLoggerDevices();
