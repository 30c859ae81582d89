#pragma once
// The conversion wizard's two item tables: what is still on the source document (left)
// and what goes into the new one (right), and the moves between them.
#include "zef/common/currency.h"

#include <QList>
#include <QString>

class TKeszletWizardTetelek
{
public:
  struct TSor
  {
    QString CIKKSZAM;
    zef::Currency MENNYISEG;
    QString MEGNEVEZES;
    int SZALLITOTETEL_ID = 0;
  };
  QList<TSor> Bal, Jobb;

  void Clear()
  {
    Bal.clear();
    Jobb.clear();
  }
  // AMennyiseg of the left row into the right table; refused (false) when the row has less.
  bool Mozgat(int ABal, zef::Currency AMennyiseg);
  // Every left row's whole quantity, from the first.
  void MozgatMind();
  // The right row back onto its left row (none: nothing happens) and off the right table.
  bool Vissza(int AJobb);
  void VisszaMind();
  bool JobbraEngedve() const { return !Bal.isEmpty(); }
  bool BalraEngedve() const { return !Jobb.isEmpty(); }

private:
  int BalSor(int ATetelID) const;
};
