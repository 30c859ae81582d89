#pragma once
// The data sheet "PTGSZLAH": day by day and site by site, the invoices the firm issued in a
// period and did not report to the online invoice service.
#include "anyk.h"
#include "anykconfig.h"

class TAnykPTGSZLAHBase : public TAnyk
{
public:
  TanykForm *Form() const { return FForm; }
  const QString &FormBaseIdent() const { return FFormBaseIdent; }
  const QString &FormVersion() const { return FFormVersion; }
  TAnykPTGSZLAHConfig *ConfigPTG() const { return dynamic_cast<TAnykPTGSZLAHConfig *>(Config()); }

  void PrepareForm() override { SetFormIdents(); }

protected:
  void BuildForms() override;
  // Amounts are written with a decimal point.
  std::unique_ptr<TAnykFormatSettings> CreateFormatSettings() override;
  virtual void SetFormIdents() = 0;
  QString FFormBaseIdent, FFormVersion;

private:
  void WriteMainPage();
  void WriteSheets();
  TanykForm *FForm = nullptr;
};

class TAnykPTGSZLAH : public TAnykPTGSZLAHBase
{
protected:
  void SetFormIdents() override
  {
    FFormBaseIdent = QStringLiteral("PTGSZLAH");
    FFormVersion = QStringLiteral("2.0");
    SetDefinitionsFileName(QStringLiteral("anykPTGSZLAH.dat"));
  }
};
