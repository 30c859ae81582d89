#pragma once
// "Cég információ (Nemzeti Cégtár )": shows what the company-registry lookup found.
#include "common/frm_ebasedialog.h"

#include <memory>

class TNemzetiCegtar;

class Tfrm_CEGTARINFO : public Tfrm_EBASEDIALOG
{
  Q_OBJECT
public:
  Tfrm_CEGTARINFO(const TNemzetiCegtar &AData, QWidget *AOwner = nullptr);
  static void ExecuteByName(const QString &AName);
  static void ExecuteByRegno(const QString &ARegNo);
  static void ExecuteByTaxno(const QString &ATaxNo);
  // The lookup under the wait cursor: a failure comes back as EORVENAException
  // "Hiba a lekérdezés során!" with its text; null when nothing was found (after the
  // information "Információ nem található").
  static std::unique_ptr<TNemzetiCegtar> Lookup(const QString &AValue, void (TNemzetiCegtar::*ASetter)(const QString &));

private:
  static void Execute(const QString &AValue, void (TNemzetiCegtar::*ASetter)(const QString &));
};
