#pragma once
// Ties the online-invoice queue to the program: the monitor window and the options page
// in their registries, and, once the shell's modules exist, the queue data module with
// its agent following the main connection, the web update's, main window's, firm
// dialog's and partner dialog's hooks, and the agent's state in the status bar.

class TOnlineInvoiceModules
{
public:
  static void Install();
};
