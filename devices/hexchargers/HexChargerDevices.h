#pragma once
// Registers the drivers of the hex-telegram chargers.
void RegisterHexChargerDevices();
