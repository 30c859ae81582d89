#pragma once
// "Pénztár zárása": closes the open period of a cash desk at a chosen day, over
// TPenztarZaras.
#include "common/frm_ebasebuttondialog.h"

#include "penztarzaras.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QTableWidget;

class Tfrm_PENZTARZARAS : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_PENZTARZARAS(QWidget *AOwner = nullptr);
  // Loads the open periods; none: the message and no dialog. Otherwise modal.
  static bool Execute();

  TPenztarZaras Zaras;
  QComboBox *cb_PENZTARAK;
  QDateEdit *de_ZARAS_DATUM;
  QLabel *pnl_MAX_ZARASDATUMA, *pnl_MAX_ZARTBIZDATUM, *pnl_CountClosed, *pnl_CountOpen, *lb_INFO;
  QTableWidget *gr_NYITOTT_BIZONYLATOK;

  void Reload();
  void PenztarValasztas();
  // "Zárás indítása"; true when a period was closed.
  bool ZarasInditasa();

private:
  zef::Variant Datum() const;
};
