#pragma once
// Registers the drivers of the meters and balancers.
void RegisterMeterDevices();
