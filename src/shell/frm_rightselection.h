#pragma once

// "Válasszon": the right picker of the rights editor, every right as a tree.

#include "common/frm_ebasebuttondialog.h"

class QTreeWidget;
class Tdm_RIGHTS;

class Tfrm_RIGHTSELECTION : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_RIGHTSELECTION(Tdm_RIGHTS &ARights, QWidget *AOwner = nullptr);

  // The right focused, 0 when none.
  int FocusedRight() const;

  // True with the focused right's code when the user chose one. AFunctions (the
  // function-level tab is current) does not change the list.
  static bool SelectRight(Tdm_RIGHTS &ARights, bool AFunctions, int &ARightID);

  QTreeWidget *tl_RIGHTS;
};
