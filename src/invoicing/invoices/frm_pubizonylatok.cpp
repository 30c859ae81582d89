/*
 * Sets up two list windows from one register description: the base constructor fills a
 * TRegisterListSpec and SetupRegisterList turns it into the segment seg_MAIN. The interest letter
 * window passes its own data module, segment, right and event through the same constructor, then
 * reshapes the finished list: no insert or edit, other columns, and commands for generation and
 * printing. Its data module is reached through DataModule(), which may be null, and is opened in
 * Loaded. Both commands run through a wrapper that reports errors and revalidates the actions.
 */
#include "frm_pubizonylatok.h"

#include "dm_kamatlevel.h"
#include "frm_kamatlevelgen.h"

#include "common/flowpanel.h"
#include "registers/registerui.h"
#include "registers/registerwindowsetup.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QLayout>
#include <QPushButton>
#include <QScopeGuard>

Tfrm_PUBIZONYLATOK::Tfrm_PUBIZONYLATOK(QWidget *AOwner)
    : Tfrm_PUBIZONYLATOK(AOwner, QStringLiteral("Tdm_PUBIZONYAT"), QStringLiteral("PUBIZONYLATOK"), 212,
                         QStringLiteral("PUBIZONYLATOK"))
{
}

Tfrm_PUBIZONYLATOK::Tfrm_PUBIZONYLATOK(QWidget *AOwner, const QString &ADataModuleClass, const QString &ASegment,
                                       int ARightCode, const QString &AEvent)
    : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_PUBIZONYLATOK"));
  setWindowTitle(QStringLiteral("Pénzügyi bizonylatok"));
  TRegisterListSpec spec;
  spec.DataModuleClass = ADataModuleClass;
  spec.SegmentName = ASegment;
  spec.DataSourceName = QStringLiteral("ds_PUBIZONYLAT");
  spec.KeyFields = QStringLiteral("PUBIZONYLAT_ID");
  spec.Columns = {{"LEZARVA", QStringLiteral("Z"), 24, true, QStringLiteral("Lezárva")},
                  {"DATUM", QStringLiteral("Dátum"), 90},
                  {"BIZONYLATSZAM", QStringLiteral("Kamatlevél száma"), 130},
                  {"MEGJEGYZES", QStringLiteral("Megjegyzés"), 200},
                  {"NETTO", QStringLiteral("Nettó"), 100},
                  {"AFA", QStringLiteral("ÁFA"), 90},
                  {"BRUTTO", QStringLiteral("Bruttó"), 100}};
  spec.Preview = {true, QStringLiteral("MEGJEGYZES"), 0}; // the remark, whole, under each row
  spec.RightCode = ARightCode;
  spec.DisplayFieldOnEdit = QStringLiteral("BIZONYLATSZAM");
  spec.Events = {AEvent, QStringLiteral("PUBIZONYLATTETELEK")};
  spec.SortField = QStringLiteral("DATUM");
  spec.SearchFields = {{"DATUM", QStringLiteral("Dátum")}};
  seg_MAIN = SetupRegisterList(*this, spec);
}

Tfrm_KAMATLEVELEK::Tfrm_KAMATLEVELEK(QWidget *AOwner)
    : Tfrm_PUBIZONYLATOK(AOwner, QStringLiteral("Tdm_KAMATLEVEL"), QStringLiteral("KAMATLEVELEK"),
                         Tdm_KAMATLEVEL::RightCode, QStringLiteral("KAMATLEVELEK"))
{
  setObjectName(QStringLiteral("frm_KAMATLEVELEK"));
  setWindowTitle(QStringLiteral("Kamatterhelő levelek"));
  // Letters are only made by generation.
  seg_MAIN->Action_Insert = nullptr;
  seg_MAIN->Action_Edit = nullptr;
  // The segment no longer refers to these actions, so they are hidden and disabled here, and
  // OnValidateAction below refuses them again at each validation.
  a_DB_INSERT->setVisible(false);
  a_DB_INSERT->setEnabled(false);
  a_DB_EDIT->setVisible(false);
  a_DB_EDIT->setEnabled(false);
  // The partner, and the gross total as the interest.
  gr_DBCLIENT->AddColumn(QStringLiteral("NEV"), QStringLiteral("Partner")).Width = 200;
  gr_DBCLIENT->AddColumn(QStringLiteral("DEVIZANEM"), QStringLiteral("Dev.")).Width = 40;
  // The columns are matched by field name, so the base list may reorder its columns without
  // breaking this.
  for (int i = 0; i < gr_DBCLIENT->ColumnCount(); ++i) {
    zef::TzefGridColumn &c = gr_DBCLIENT->Column(i);
    if (c.FieldName == u"BRUTTO")
      c.Caption = QStringLiteral("Kamat");
    if (c.FieldName == u"NETTO" || c.FieldName == u"AFA")
      c.Visible = false;
  }
  gr_DBCLIENT->ColumnsChanged();

  a_GENERATE = AddRegisterAction(*this, seg_MAIN, "a_GENERATE", QStringLiteral("Generálás"));
  seg_MAIN->AddCustomRight(a_GENERATE, Tdm_KAMATLEVEL::GenerateRightCode, zef::TzefuiRightMask::rmExecute);
  a_PRINT = AddRegisterAction(*this, seg_MAIN, "a_PRINT", QStringLiteral("Nyomtatás"));
  seg_MAIN->AddCustomRight(a_PRINT, Tdm_KAMATLEVEL::RightCode, zef::TzefuiRightMask::rmPrint);
  // Turns a member function into a slot. The inner lambda copies AFn, because run itself is gone
  // when the constructor ends. A zef::Exception goes to the message hook if one is set, and the
  // actions are revalidated on success and failure alike.
  const auto run = [this](void (Tfrm_KAMATLEVELEK::*AFn)()) {
    return [this, AFn] {
      try {
        (this->*AFn)();
      } catch (const zef::Exception &e) {
        if (TRegisterUi::Message())
          TRegisterUi::Message()(e.Message());
      }
      UpdateActions();
    };
  };
  connect(a_GENERATE, &QAction::triggered, this, run(&Tfrm_KAMATLEVELEK::Generalas));
  connect(a_PRINT, &QAction::triggered, this, run(&Tfrm_KAMATLEVELEK::Nyomtatas));
  // "Generálás" leads the button strip.
  if (QWidget *btn = findChild<QWidget *>(QStringLiteral("btn_GENERATE")))
    if (QWidget *strip = btn->parentWidget())
      if (auto *flow = dynamic_cast<TFlowLayout *>(strip->layout())) {
        // Taken out first, so that the layout does not hold the button twice.
        flow->removeWidget(btn);
        flow->insertWidget(0, btn);
      }
  seg_MAIN->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    if (AAction == a_DB_INSERT || AAction == a_DB_EDIT)
      AEnabled = false;
    else if (AAction == a_PRINT) {
      // Printing needs a current letter; AEnabled is only narrowed here, so an earlier refusal
      // stands.
      const Tdm_KAMATLEVEL *dm = DataModule();
      AEnabled = AEnabled && dm && dm->uds_PUBIZONYLAT()->Active() && !dm->uds_PUBIZONYLAT()->IsEmpty();
    }
  };
}

Tdm_KAMATLEVEL *Tfrm_KAMATLEVELEK::DataModule() const
{
  return qobject_cast<Tdm_KAMATLEVEL *>(DBProperties()->DataModule());
}

void Tfrm_KAMATLEVELEK::Loaded()
{
  Tfrm_PUBIZONYLATOK::Loaded();
  if (Tdm_KAMATLEVEL *dm = DataModule()) {
    // Set before Open, so that an event sent while opening already has its way out.
    dm->SendEvent = [](const QString &AName) { TRegisterUi::SendEvent(AName); };
    dm->Open();
  }
  UpdateActions();
}

void Tfrm_KAMATLEVELEK::UpdateActions() { seg_MAIN->ValidateActions(); }

void Tfrm_KAMATLEVELEK::Generalas()
{
  Tdm_KAMATLEVEL *dm = DataModule();
  if (!dm)
    return;
  // The dialog works on this list's module for its time.
  QObject *elozo = dm_KAMATLEVEL;
  // The previous pointer is put back by the guard on every way out, an exception included; the
  // refresh below still runs with this list's module in place.
  dm_KAMATLEVEL = dm;
  const auto vissza = qScopeGuard([elozo] { dm_KAMATLEVEL = elozo; });
  Tfrm_KAMATLEVELGEN::Execute(this, *dm);
  seg_MAIN->RefreshKeepingPosition();
}

void Tfrm_KAMATLEVELEK::Nyomtatas()
{
  Tdm_KAMATLEVEL *dm = DataModule();
  // Checked again although a_PRINT is validated, because the method is public and can be called
  // without the action.
  if (!dm || !dm->uds_PUBIZONYLAT()->Active() || dm->uds_PUBIZONYLAT()->IsEmpty())
    return;
  dm->Print(QString::number(dm->uds_PUBIZONYLAT()->FieldByName(QStringLiteral("PUBIZONYLAT_ID")).AsInteger()));
}
