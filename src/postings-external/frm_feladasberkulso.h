#pragma once
// "Bér feladás a főkönyv modulba külső fájlból": the payroll CSV posting's wizard.
#include "berkulsofeladas.h"
#include "frm_feladaskulso.h"

#include "posting/frm_feladas.h"

class QDateEdit;

class Tfrm_FeladasBerKulso : public Tfrm_Feladas
{
  Q_OBJECT
public:
  explicit Tfrm_FeladasBerKulso(QWidget *AOwner = nullptr, zef::TzefDatabaseController *AController = nullptr);

  TFeladasFajlSor be_CSVPATH;
  QDateEdit *de_TELJIDO;
  TBerKulsoFeladas *BerFeladas() const { return static_cast<TBerKulsoFeladas *>(FokonyviFeladas()); }

  // The chosen file is loaded at once (one header row skipped).
  void SetCSVFile(const QString &AFileName);
  void CheckRequiredFeladasParams(QStringList &AErrors) override;
  void SetFeladasParams() override;
  std::unique_ptr<TCustomFokonyviFeladas> GetFeladasClass() override;
  void AddNaploItem(zef::TzefDataSet &ADataSet) override;
};
