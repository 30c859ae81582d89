#pragma once
// Ties the fixed-asset windows to the program's module registry and the operation
// dialog's posting to the posting core.

class TAssetsModules
{
public:
  static void Install();
  // The new-operation dialog's "Feladás főkönyvbe" through the posting core.
  static void InstallPosting();
};
