#pragma once
// Registers the drivers of the controlled chargers.
void RegisterControlledDevices();
