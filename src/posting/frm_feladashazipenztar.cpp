/*
 * Builds the wizard page where a cash desk, a period and a journal are chosen, and hands these
 * choices to a THaziPenztarFeladas object. The journal list depends on both the business year and
 * the desk's currency, so picking another desk refills it. CheckRequiredFeladasParams tests the
 * right and the inputs, and SetFeladasParams copies them into the posting object. Queries run on
 * the connection that Database returns, which the constructor can redirect.
 */
#include "frm_feladashazipenztar.h"

#include "hazipenztarfeladas.h"

#include "common/firmconfig.h"
#include "shell/shellsql.h"
#include "shell/userrights.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using zef::Variant;

Tfrm_FeladasHaziPenztar::Tfrm_FeladasHaziPenztar(QWidget *AOwner, zef::TzefDatabaseController *AController) : Tfrm_Feladas(AOwner)
{
  // Redirected before any query below, because LoadPenztarak and LoadNaplok fetch their connection
  // through Database at each call.
  if (AController)
    Database = [AController] { return AController; };
  setWindowTitle(QStringLiteral("Házipénztár feladás a főkönyv modulba"));
  // Evaluated at each call, so a later change of site is seen. Site 5 outside the head office
  // gives 5; the head office, or an id of 0 or less, gives null.
  CurrentTelephely = [] {
    const TFirmConfig &f = TFirmConfig::Instance();
    return f.CurrentTHKozpont || f.CurrentTelephelyID <= 0 ? Variant::Null() : Variant(f.CurrentTelephelyID);
  };
  auto *page = qobject_cast<QVBoxLayout *>(wcp_WELCOME->layout());
  auto *header = new QLabel(QStringLiteral("Házipénztár beállítások"), wcp_WELCOME);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  page->insertWidget(3, new QLabel(QStringLiteral("(pénztár devizanemével megegyező naplók)"), wcp_WELCOME));
  page->insertWidget(page->count() - 1, header);
  auto *grid = new QGridLayout;
  cb_PENZTARAK = new QComboBox(wcp_WELCOME);
  cb_PENZTARAK->setObjectName(QStringLiteral("cb_PENZTARAK"));
  grid->addWidget(new QLabel(QStringLiteral("Pénztár:"), wcp_WELCOME), 0, 0);
  grid->addWidget(cb_PENZTARAK, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("(szigorú számadású pénztárak)"), wcp_WELCOME), 1, 1, 1, 3);
  de_IDOSZAK_TOL = new QDateEdit(QDate::currentDate(), wcp_WELCOME);
  de_IDOSZAK_TOL->setObjectName(QStringLiteral("de_IDOSZAK_TOL"));
  de_IDOSZAK_TOL->setCalendarPopup(true);
  de_IDOSZAK_IG = new QDateEdit(QDate::currentDate(), wcp_WELCOME);
  de_IDOSZAK_IG->setObjectName(QStringLiteral("de_IDOSZAK_IG"));
  de_IDOSZAK_IG->setCalendarPopup(true);
  grid->addWidget(new QLabel(QStringLiteral("Időszak:"), wcp_WELCOME), 2, 0);
  grid->addWidget(de_IDOSZAK_TOL, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("-"), wcp_WELCOME), 2, 2);
  grid->addWidget(de_IDOSZAK_IG, 2, 3);
  grid->setColumnStretch(3, 1);
  page->insertLayout(page->count() - 1, grid);
  AfterConstruction();
  // Needs the posting object, so it stands after AfterConstruction, as does LoadPenztarak, which
  // reads the company id from that object's context.
  FokonyviFeladas()->FeladasType = TFokonyviFeladasType::ffHaziPenztar;
  LoadPenztarak();
  // Connected after the first LoadPenztarak, so filling the list and clearing its selection do not
  // query journals in between.
  connect(cb_PENZTARAK, &QComboBox::currentIndexChanged, this, [this] { LoadNaplok(); });
}

void Tfrm_FeladasHaziPenztar::LoadPenztarak()
{
  cb_PENZTARAK->clear();
  zef::TzefDataSetPtr ds = Database()->ExecSQLResult(ShellSQLStore().GetSQL(QStringLiteral("Feladas\\hpfeladaspenztarak_sel")),
                                                     {QStringLiteral("CEG_ID"), QStringLiteral("TELEPHELY_ID")},
                                                     {Variant(FokonyviFeladas()->Context().CegID), CurrentTelephely()});
  for (ds->First(); !ds->Eof(); ds->Next())
    cb_PENZTARAK->addItem(QStringLiteral("%1 (%2)").arg(ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(),
                                                        ds->FieldByName(QStringLiteral("DEVIZANEM")).AsString()),
                          ds->FieldByName(QStringLiteral("PENZTAR_ID")).AsInteger());
  // A combo box selects its first item by itself when filled. Going back to -1 makes the user
  // choose a desk, and CheckRequiredFeladasParams reports it when none is chosen.
  cb_PENZTARAK->setCurrentIndex(-1);
}

void Tfrm_FeladasHaziPenztar::LoadNaplok()
{
  // Before the desk list exists (the base's construction) and without a desk: nothing.
  if (!cb_PENZTARAK || cb_PENZTARAK->currentIndex() < 0) {
    cb_NAPLOK->clear();
    return;
  }
  zef::TzefDataSetPtr p = Database()->ExecSQLResult(QStringLiteral("select PENZNEM_ID from PENZTARAK where PENZTAR_ID = :ID"),
                                                    {QStringLiteral("ID")}, {Variant(cb_PENZTARAK->currentData().toInt())});
  // The currency falls back to 0 when the desk has no row or no currency. IsEmpty is tested first,
  // so the field is not read from an empty result.
  p->First();
  const int penznem = p->IsEmpty() || p->FieldByName(QStringLiteral("PENZNEM_ID")).IsNull()
                          ? 0
                          : p->FieldByName(QStringLiteral("PENZNEM_ID")).AsInteger();
  if (cb_UZLETIEVEK->currentIndex() < 0)
    return;
  cb_NAPLOK->clear();
  zef::TzefDataSetPtr ds = Database()->ExecSQLResult(
      ShellSQLStore().GetSQL(QStringLiteral("Feladas\\hpfeladasnaplok_sel")),
      {QStringLiteral("CEG_ID"), QStringLiteral("UZLETIEV_ID"), QStringLiteral("PENZNEM_ID")},
      {Variant(FokonyviFeladas()->Context().CegID), Variant(cb_UZLETIEVEK->currentData().toInt()), Variant(penznem)});
  for (ds->First(); !ds->Eof(); ds->Next())
    AddNaploComboItem(cb_NAPLOK, *ds);
  // A single journal is preselected. With none or several the selection stays empty, so the user
  // has to decide.
  cb_NAPLOK->setCurrentIndex(cb_NAPLOK->count() == 1 ? 0 : -1);
}

void Tfrm_FeladasHaziPenztar::CheckRequiredFeladasParams(QStringList &AErrors)
{
  // Comes first because it throws: without the right, no parameter line is collected at all.
  UserRights().CheckUserRight(RightCode, TUserRights::rmExecute);
  const QDate tol = de_IDOSZAK_TOL->date(), ig = de_IDOSZAK_IG->date();
  // Both ends may be the same day: 1 March to 1 March passes, 2 March to 1 March adds the line.
  if (!tol.isValid() || !ig.isValid() || ig < tol)
    AErrors << QStringLiteral(" - Hibás időszak adat!");
  if (cb_PENZTARAK->currentIndex() < 0)
    AErrors << QStringLiteral(" - Nem választott pénztárat!");
  Tfrm_Feladas::CheckRequiredFeladasParams(AErrors);
}

void Tfrm_FeladasHaziPenztar::SetFeladasParams()
{
  // The base sets its own parameters first, then the period and the desk are added. The cast below
  // relies on GetFeladasClass creating a THaziPenztarFeladas; change the two together.
  Tfrm_Feladas::SetFeladasParams();
  auto *p = static_cast<THaziPenztarFeladas *>(FokonyviFeladas());
  p->SetDatumTol(zef::TDateTime::FromQDate(de_IDOSZAK_TOL->date()));
  p->SetDatumIg(zef::TDateTime::FromQDate(de_IDOSZAK_IG->date()));
  p->PenztarID = cb_PENZTARAK->currentData().toInt();
}

std::unique_ptr<TCustomFokonyviFeladas> Tfrm_FeladasHaziPenztar::GetFeladasClass()
{
  return std::make_unique<THaziPenztarFeladas>(Database());
}
