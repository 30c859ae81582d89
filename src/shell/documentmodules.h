#pragma once

// Puts the document store to work in the shell: the document server behind the login's
// check and the set-up command, the document window behind the side bar's document
// manager, and the hooks that give it the user and reset its store after a restore.

class IDocManagerWindow;

class TDocumentModules
{
public:
  static void Register();
  static void Unregister();
  // The document window made by the binding, while it lives.
  static IDocManagerWindow *CurrentManager();
};
