#pragma once
// The remote-support command ("Távsegítség"). Its client is a program for another
// operating system, so the menu entry stays and tells the user it is not available here.
class TRemoteSupport
{
public:
  TRemoteSupport() = delete;
  static const char *const SNotAvailableHere;
  // Says so in a message; starts and downloads nothing.
  static void Execute();
  // The command "RemoteSupport" that the help menu and the command line run.
  static void Register();
  static void Unregister();
};
