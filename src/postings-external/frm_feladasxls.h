#pragma once
// "Külső általános import, excel adatfájlból feladás a főkönyv modulba": the ledger-entry
// spreadsheet posting's wizard. The journal comes from the file, so only the year, the
// file and the report are chosen; the wizard may be run again.
#include "frm_feladaskulso.h"
#include "xlsfeladas.h"

#include "posting/frm_feladas.h"

class Tfrm_FeladasXLS : public Tfrm_Feladas
{
  Q_OBJECT
public:
  explicit Tfrm_FeladasXLS(QWidget *AOwner = nullptr, zef::TzefDatabaseController *AController = nullptr);

  TFeladasFajlSor be_PATH;
  TFeladasFajlKerdes FajlKerdes;

  void CheckRequiredFeladasParams(QStringList &AErrors) override;
  void ValidateFeladasParams() override;
  void SetFeladasParams() override;
  std::unique_ptr<TCustomFokonyviFeladas> GetFeladasClass() override;
  void LoadBusinessYears() override;

protected:
  bool GetRestartable() const override { return true; }
};
