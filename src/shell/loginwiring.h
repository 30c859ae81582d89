#pragma once

class Tdm_MAIN;

// Hands the main data module to the login, rights, users and firm-selection units: its
// named-statement store and shared parameters, its connection opening and profile adding,
// and its change events.
void ConnectShellLoginUnits(Tdm_MAIN &ADataModule);
// Takes the main data module back from those units (before it is freed), so none of them
// calls into a module that is gone.
void DisconnectShellLoginUnits();
