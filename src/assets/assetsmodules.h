#pragma once
// Ties the fixed-asset windows to the program's module registry.

class TAssetsModules
{
public:
  static void Install();
};
