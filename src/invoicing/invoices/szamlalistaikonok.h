#pragma once
// The small pictures of the invoice lists: one per online-invoice status, the warning mark
// drawn after a status that came with warnings, and the envelope of an invoice sent by
// e-mail. Drawn here, so that they need no image files.
#include <QIcon>

class TSzamlaListaIkonok
{
public:
  TSzamlaListaIkonok() = delete;

  // Statuses 0 to 6 (an unknown one is drawn as "not sent", 5).
  static QIcon NavAllapot(int AStatus);
  static QIcon Figyelmeztetes();
  static QIcon Email();
};
