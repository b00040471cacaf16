#pragma once
// Registers the built-in devices and every driver family.
void RegisterAllDevices();
