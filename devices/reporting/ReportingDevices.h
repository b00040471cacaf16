#pragma once
// Registers the drivers of the reporting chargers and meters with the device factory. Safe to
// call repeatedly.
void RegisterReportingDevices();
