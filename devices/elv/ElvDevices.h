#pragma once
// Registers the ELV chargers, meters and supplies.
void RegisterElvDevices();
