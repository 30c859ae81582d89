#include "frm_gazdasagiesemenymod.h"

#include "afatipus.h"
#include "dm_gazdasagiesemeny.h"
#include "fszjelleg.h"

#include "shell/shellsql.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

Tfrm_GAZDASAGIESEMENYMOD::Tfrm_GAZDASAGIESEMENYMOD(QWidget *AOwner)
    : Tfrm_EBASEDBPANELDIALOG(AOwner), FChoices([this] { return DataSet(); })
{
  setObjectName(QStringLiteral("frm_GAZDASAGIESEMENYMOD"));
  setWindowTitle(QStringLiteral("Gazdasági esemény adatainak megadása"));
  auto *dm = qobject_cast<Tdm_GAZDASAGIESEMENY *>(DBProperties()->DataModule());
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_GAZDESEM : nullptr,
                                {{"MEGNEVEZES", QStringLiteral("Megnevezés:"), 60},
                                 {"LEIRAS", QStringLiteral("Leírás:"), 0}});
  auto *form = qobject_cast<QFormLayout *>(pnl_CLIENT->layout());
  cb_NAPLOTIPUS = new QComboBox(pnl_CLIENT);
  cb_NAPLOTIPUS->setObjectName(QStringLiteral("cb_NAPLOTIPUS"));
  auto tipusok = ShellSQLStore().ExecSQLResult(
      QStringLiteral("select NAPLOTIPUS_ID, MEGNEVEZES from NAPLOTIPUSOK order by NAPLOTIPUS_ID"), true);
  for (tipusok->First(); !tipusok->Eof(); tipusok->Next())
    cb_NAPLOTIPUS->addItem(tipusok->Fields(1).AsString(), tipusok->Fields(0).AsInteger());
  cb_FSZJELLEG = new QComboBox(pnl_CLIENT);
  cb_FSZJELLEG->setObjectName(QStringLiteral("cb_FSZJELLEG"));
  std::vector<TFszJelleg::TItem> jellegek;
  TFszJelleg::LoadItems(jellegek);
  for (const auto &[text, code] : jellegek)
    cb_FSZJELLEG->addItem(text, code);
  cb_AFATIPUS = new QComboBox(pnl_CLIENT);
  cb_AFATIPUS->setObjectName(QStringLiteral("cb_AFATIPUS"));
  cb_AFATIPUS->addItem(QString(), QVariant());
  std::vector<TAFATipus::TItem> afatipusok;
  TAFATipus::LoadItems(afatipusok);
  for (const auto &[text, code] : afatipusok)
    cb_AFATIPUS->addItem(text, code);
  chk_PERCENTMODE = new QCheckBox(QStringLiteral("Százalékos értékek"), pnl_CLIENT);
  chk_PERCENTMODE->setObjectName(QStringLiteral("chk_PERCENTMODE"));
  form->insertRow(1, QStringLiteral("Napló típus:"), cb_NAPLOTIPUS);
  form->insertRow(2, QStringLiteral("Főkönyvi jelleg:"), cb_FSZJELLEG);
  form->insertRow(3, QStringLiteral("ÁFA típus:"), cb_AFATIPUS);
  form->insertRow(4, QString(), chk_PERCENTMODE);
  FChoices.Bind(cb_NAPLOTIPUS, QStringLiteral("NAPLOTIPUS_ID"));
  FChoices.Bind(cb_FSZJELLEG, QStringLiteral("FSZJELLEG"));
  FChoices.Bind(cb_AFATIPUS, QStringLiteral("AFATIPUS"));
  FChoices.Bind(chk_PERCENTMODE, QStringLiteral("PERCENTMODE"));
  resize(480, height());
}

zef::TzefDataSet *Tfrm_GAZDASAGIESEMENYMOD::DataSet() const
{
  auto *dm = qobject_cast<Tdm_GAZDASAGIESEMENY *>(DBProperties()->DataModule());
  return dm ? dm->uds_GAZDESEM() : nullptr;
}

void Tfrm_GAZDASAGIESEMENYMOD::DoShow()
{
  Tfrm_EBASEDBPANELDIALOG::DoShow();
  FChoices.Refresh();
}
