#pragma once
// The summary statement "A60" of intra-Community supplies and acquisitions: per partner
// EU tax number the net amounts of the period in four groups of VAT breakdowns.
#include "anyk.h"
#include "anykconfig.h"

class TAnykxxA60 : public TAnyk
{
public:
  TanykForm *Form() const { return FForm; }
  const QString &FormBaseIdent() const { return FFormBaseIdent; }
  const QString &FormVersion() const { return FFormVersion; }
  TAnykxxA60Config *ConfigA60() const { return dynamic_cast<TAnykxxA60Config *>(Config()); }
  // 2000 + the first two digits of the form identifier.
  int FormYear() const { return 2000 + FFormBaseIdent.left(2).toInt(); }

  void PrepareForm() override { SetFormIdents(); }

protected:
  void BuildForms() override;
  virtual void SetFormIdents() = 0;
  void SetIdents(const QString &ABase, const QString &AVersion);
  virtual void WriteMainPage();
  void WriteSheet01();
  void WriteSheet02();
  void WriteSheet03();
  void WriteSheet04();
  void WriteGroupSheets(const QString &ASheet, const QString &ACodes, int AFirstField, int ARowStep);

private:
  TanykForm *FForm = nullptr;
  QString FFormBaseIdent, FFormVersion;
};


ORVENA_ANYK_YEAR_FORM(TAnyk15A60, TAnykxxA60, "15A60", "2.0")
ORVENA_ANYK_YEAR_FORM(TAnyk16A60, TAnykxxA60, "16A60", "2.0")
ORVENA_ANYK_YEAR_FORM(TAnyk17A60, TAnykxxA60, "17A60", "1.0")
ORVENA_ANYK_YEAR_FORM(TAnyk18A60, TAnykxxA60, "18A60", "1.0")
ORVENA_ANYK_YEAR_FORM(TAnyk19A60, TAnykxxA60, "19A60", "1.0")
ORVENA_ANYK_YEAR_FORM(TAnyk20A60, TAnykxxA60, "20A60", "1.0")
ORVENA_ANYK_YEAR_FORM(TAnyk21A60, TAnykxxA60, "21A60", "1.0")
ORVENA_ANYK_YEAR_FORM(TAnyk22A60, TAnykxxA60, "22A60", "1.0")
ORVENA_ANYK_YEAR_FORM(TAnyk23A60, TAnyk22A60, "23A60", "1.0")
ORVENA_ANYK_YEAR_FORM(TAnyk24A60, TAnyk22A60, "24A60", "1.0")
