#pragma once
// Two dialog layouts of the ledger: a partner's invoices ("Partner számlái") and the bank
// entry data ("Könyvelési adatok megadása"). Whoever opens them binds their data.
#include "common/frm_basedbpagecontroldialog.h"

class QPushButton;
class QEvent;
namespace zef {
class TzefGrid;
class TzefDataSource;
} // namespace zef

class Tfrm_PARTNERSZAMLAK : public Tfrm_EBASEDBPAGECONTROLDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_PARTNERSZAMLAK(QWidget *AOwner = nullptr);
  zef::TzefGrid *gr_SZAMLAK;
  QPushButton *btn_VALASZT;
  // The rows shown: KONYVELESTETEL_ID, KONYVELES_ID, TIPUS, BIZONYLATSZAM, ELOJEL,
  // FOKONYVISZAMLA, OSSZEG, DEVOSSZEG, ARFOLYAM.
  void SetDataSource(zef::TzefDataSource *ASource);
  // The group caption of an account type (1 "Vevő", 2 "Szállító", …).
  static QString GroupCaption(int ATipus);

protected:
  bool event(QEvent *AEvent) override;
};

class Tfrm_KONYVELESBANKMOD : public Tfrm_EBASEDBPAGECONTROLDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_KONYVELESBANKMOD(QWidget *AOwner = nullptr);
  // Binds the entry fields to the entries data module's source.
  void SetDataSource(zef::TzefDataSource *ASource);
};
