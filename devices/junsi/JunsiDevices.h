#pragma once
// Registers the Junsi drivers.
void RegisterJunsiDevices();
