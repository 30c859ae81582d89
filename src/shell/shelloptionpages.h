#pragma once

// The shell's pages of the options dialog and its two commands ("ShowOptionsDialog",
// "EditRights") in the main window's command registry. Registering twice changes
// nothing; later subsystems register their own pages from their module installs.
void RegisterShellOptionPages();
void RegisterShellOptionCommands();
void UnregisterShellOptionCommands();
