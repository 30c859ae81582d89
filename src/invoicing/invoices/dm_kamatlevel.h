#pragma once
// Interest letters ("Kamatterhelő levelek"): the letters made of invoices settled after
// their deadline, one letter per partner and currency, numbered and closed in one run, and
// their print ("KAMATLEVEL").
#include "dm_pubizonyat.h"
#include "szamlaprintjob.h"

#include "zef/common/currency.h"
#include "zef/common/datetime.h"

#include <QList>

class Tdm_KAMATLEVEL : public Tdm_PUBIZONYAT
{
  Q_OBJECT
public:
  static constexpr int RightCode = 212;
  static constexpr int GenerateRightCode = 213;
  explicit Tdm_KAMATLEVEL(zef::TzefDatabaseController *AController = nullptr, QObject *AOwner = nullptr);

  // The interest of one invoice: its settlements, its method and rate, rounded to its
  // currency's decimals.
  zef::Currency Kamat(int ASzamlaID);
  // Makes the letters of the invoices (in the given order): every invoice goes onto the
  // letter of its partner and currency made in this run, or a new one. All letters or
  // none. Returns the keys of the letters made, ", " between them.
  QString Generate(const QList<zef::Variant> &ASzamla_ID);
  // The print of the letters whose keys are listed (", " between them).
  TSzamlaPrintJob PrintJob(const QString &AKamatlevelIDs) const;
  void Print(const QString &AKamatlevelIDs);

  // The interest of an amount over a period, both days included, by the invoice's method
  // (0 own rate, 1 base rate, 2 twice the base rate, 3 base rate + 7); by default the
  // common data module's rule.
  std::function<long double(zef::Currency AOsszeg, int AKamatmod, zef::TDateTime BDatum, zef::TDateTime EDatum,
                            long double ASajatKamat)>
      KamatFv;
  // Change events after a run ("KAMATLEVELEK", "SZAMLAK"); none: not sent.
  std::function<void(const QString &)> SendEvent;
};

extern QObject *dm_KAMATLEVEL;
