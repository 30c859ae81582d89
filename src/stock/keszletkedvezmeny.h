#pragma once
// The 100 % rule of a stock document's discounts: the payment method's, the document's,
// the named discounts (summed, or applied one after another) and the largest line discount
// together may be at most 100 %. Each check gives the refusal's text, empty when allowed.
#include "zef/common/currency.h"

#include <QList>
#include <QString>

class TKeszletKedvezmeny
{
public:
  TKeszletKedvezmeny() = delete;

  struct TSor
  {
    int KedvezmenyID = 0;
    QString Megnevezes;
    zef::Currency Szazalek;
    bool Valasztott = false;
  };

  // The chosen rows' percentage: applied one after another (ADiszkont) or summed; two decimals.
  static zef::Currency Osszesen(const QList<TSor> &ASorok, bool ADiszkont);
  // "Diszkont kedvezmény: 28%" or "Összesített kedvezmény: 30%".
  static QString Lablec(const QList<TSor> &ASorok, bool ADiszkont);

  // "Aktív?" ticked: the payment method's discount against the others.
  static QString FizmodHiba(zef::Currency AFizmod, zef::Currency AEgyeb);
  // A typed document discount against the others.
  static QString KedvezmenyHiba(zef::Currency AKedvezmeny, zef::Currency AEgyeb);
  // The step-wise calculation switched off: the plain sum against the others.
  static QString DiszkontKiHiba(const QList<TSor> &ASorok, zef::Currency AEgyeb);
  // A row ticked (AIndex), by the calculation in force.
  static QString ValasztasHiba(const QList<TSor> &ASorok, int AIndex, bool ADiszkont, zef::Currency AEgyeb);

  static QString Szazalek(zef::Currency AValue); // "0.##"
};
