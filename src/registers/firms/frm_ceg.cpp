/*
 * Lists the firms, marks the current one, and offers deletion, restoring and web lookups by name,
 * tax data or address. The "show deleted" switch changes the data module's filter and, with it,
 * the way DeleteOrRestore works: the same action deletes or restores depending on the row. Its
 * caption comes from DeleteText, which also decides the direction, so UpdateDeleteAction has to
 * follow changes of the row's state. The web actions share SearchText, which gathers the filled-in
 * fields of the current row.
 */
#include "frm_ceg.h"

#include "dm_ceg.h"
#include "registers/registerwindowsetup.h"
#include "registers/registerrowvalue.h"
#include "shell/webtools.h"
#include "zef/ui/zefgrid.h"

#include "common/firmconfig.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/common/exceptiontext.h"

#include <QAction>
#include <QToolButton>

namespace {
// Gives an empty text for a missing, closed or empty dataset and for an unknown field, so callers
// may pass null and need no tests of their own.
QString text(zef::TzefDataSet *ADS, const char *AField)
{
  if (!ADS || !ADS->Active() || ADS->IsEmpty())
    return QString();
  zef::TzefField *f = ADS->FindField(QString::fromLatin1(AField));
  return f ? f->AsString().trimmed() : QString();
}
} // namespace

Tfrm_CEG::Tfrm_CEG(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_CEG"));
  setWindowTitle(QStringLiteral("Cégek"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_CEG");
  spec.SegmentName = QStringLiteral("CEGEK");
  spec.DataSourceName = QStringLiteral("ds_CEGEK");
  spec.KeyFields = QStringLiteral("CEG_ID");
  // The final false hides a column at the start. TOROLT is made visible later by the switch for
  // deleted firms, which finds it by name.
  spec.Columns = {{"CEGNEV", QStringLiteral("Név"), 220},
                  {"IRSZAM", QStringLiteral("Irsz."), 50},
                  {"HELYSEG", QStringLiteral("Település"), 120},
                  {"UTCA", QStringLiteral("Utca"), 160},
                  {"ADOSZAM", QStringLiteral("Adószám"), 110},
                  {"ADOAZONOSITO", QStringLiteral("Adóazonosító"), 100},
                  {"TELEFON", QStringLiteral("Telefon"), 110},
                  {"EMAIL", QStringLiteral("E-mail"), 150},
                  {"BIZONYLAT_EV", QStringLiteral("Biz. év"), 60},
                  {"DEVIZANEM", QStringLiteral("Dev."), 45},
                  {"NEMFOLYOSZAMLASTIZEDES", QStringLiteral("NFT"), 40},
                  {"AFAFIZMOD", QStringLiteral("Áfa fizetési mód"), 100, false},
                  {"TOROLT", QStringLiteral("T"), 30, false}};
  spec.RightCode = Tdm_CEG::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_CEGMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("CEGNEV");
  spec.Events = {QStringLiteral("CEGEK"), QStringLiteral("TELEPHELYEK"), QStringLiteral("RAKTARAK"),
                 QStringLiteral("CEGBANKSZAMLAK"), QStringLiteral("CEGTAGOK"), QStringLiteral("PENZNEMKEREKITESEK"),
                 QStringLiteral("CEGUGYINTEZOK"), QStringLiteral("PENZTARAK"), QStringLiteral("KAPCSOLT_VALLALKOZASOK")};
  spec.SearchFields = {{"CEGNEV", QStringLiteral("Név")}, {"ADOSZAM", QStringLiteral("Adószám")},
                       {"HELYSEG", QStringLiteral("Település")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  seg_MAIN->DocManagerInfo.Attach(QStringLiteral("CEGEK"), QStringLiteral("CEG_ID"));
  // The test for the current firm comes first, so a current firm that is also flagged TOROLT still
  // gets the default look.
  SetupRegisterRowLooks(*gr_DBCLIENT, [this](int ADataIndex) {
    const zef::TzefDataSet *ds = gr_DBCLIENT->DataSet();
    if (!ds)
      return TRegisterRowStyle::Plain;
    // The current firm as the default row, other inactive firms as deleted ones.
    if (RegisterRowValue(*ds, ADataIndex, "CEG_ID").AsInteger() == TFirmConfig::Instance().CurrentFirmID)
      return TRegisterRowStyle::Default;
    return RegisterRowFlag(*ds, ADataIndex, "TOROLT") ? TRegisterRowStyle::Deleted : TRegisterRowStyle::Plain;
  });

  a_SHOWDELETED = new QAction(QStringLiteral("Törölt cégek megjelenítését is kérem"), this);
  a_SHOWDELETED->setObjectName(QStringLiteral("a_SHOWDELETED"));
  a_SHOWDELETED->setCheckable(true);
  connect(a_SHOWDELETED, &QAction::toggled, this, [this](bool AOn) {
    auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
    if (!dm)
      return;
    // AKTIV reads the other way round here: true means that deleted firms are listed too.
    dm->SetAKTIV(AOn);
    // ColumnByName gives a negative index when there is no such column; the test keeps it from
    // being used as an index.
    if (const int col = gr_DBCLIENT->ColumnByName(QStringLiteral("TOROLT")); col >= 0)
      gr_DBCLIENT->Column(col).Visible = AOn;
    gr_DBCLIENT->ColumnsChanged();
    // Opened only after the filter is set, so the new rows match the switch. The delete caption is
    // refreshed afterwards because another row may now be current.
    dm->uds_CEGEK->Open();
    UpdateDeleteAction();
  });
  AddLeftButton(a_SHOWDELETED)->setObjectName(QStringLiteral("btn_SHOWDELETED"));

  seg_MAIN->OnActionDelete = [this](QAction *, bool &AHandled) {
    // Marks the deletion as handled, so the window's own question and its delete-or-restore choice
    // take the place of the segment's default.
    AHandled = true;
    DeleteOrRestore();
  };
  seg_MAIN->OnAfterOpenDataSet = [this](zef::TzefuiDataSegment *, zef::TzefDataSet *ADS) {
    // The list opens on the current firm.
    ADS->Locate(QStringLiteral("CEG_ID"), zef::Variant(TFirmConfig::Instance().CurrentFirmID));
    UpdateDeleteAction();
  };

  // Holds the addresses of the action members, so the loop can create each action and store it in
  // its member. The order matters: the index becomes the kind given to SearchText, and 2 is the
  // map.
  const std::pair<QAction **, QString> web[] = {
      {&a_GOOGLE_ID, QStringLiteral("Google keresés: Név, adó és egyéb azonosító alapján")},
      {&a_GOOGLE_ADDRESS, QStringLiteral("Google keresés: Név és cím adatok alapján")},
      {&a_GOOGLE_MAP, QStringLiteral("Cím megjelenítése Google térképen")}};
  for (int i = 0; i < 3; ++i) {
    // The same new action goes into the member and into the local pointer; the window owns it.
    QAction *a = *web[i].first = new QAction(web[i].second, this);
    a->setObjectName(QStringLiteral("a_GOOGLE_%1").arg(i));
    gr_DBCLIENT->addAction(a);
    // The index is captured by value, as the loop variable is gone by the time the action is
    // triggered. The row's texts are read at that moment, not now.
    connect(a, &QAction::triggered, this, [this, i] {
      // With none of the fields filled in there is nothing to look for, so no page is opened. For
      // the map the joined text serves only as this test; ShowOnMap passes the address parts
      // separately.
      if (SearchText(i).isEmpty())
        return;
      if (i == 2)
        ShowOnMap();
      else
        TWebTools::GoogleSearch(SearchText(i));
    });
  }
  // This policy makes the grid's context menu out of the actions added to it above.
  gr_DBCLIENT->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void Tfrm_CEG::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}

// The word returned is both the caption and the decision: DeleteOrRestore compares it with
// "Visszaállít", so the two places must be changed together. A missing module or an empty list
// counts as deletion.
QString Tfrm_CEG::DeleteText() const
{
  auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  return dm && text(dm->uds_CEGEK, "TOROLT") == QLatin1String("1") ? QStringLiteral("Visszaállít") : QStringLiteral("Töröl");
}

void Tfrm_CEG::UpdateDeleteAction()
{
  a_DB_DELETE->setText(DeleteText());
}

void Tfrm_CEG::DeleteOrRestore()
{
  auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  if (!dm || dm->uds_CEGEK->IsEmpty())
    return;
  // Decided before the question, so the text the user confirms fits the row's state at that
  // moment.
  const bool restore = DeleteText() == QLatin1String("Visszaállít");
  if (!zef::AskYesNo(restore ? QStringLiteral("Valóban visszaállítja?") : QStringLiteral("Valóban törölni akarja?")))
    return;
  try {
    // While deleted firms are listed, ToggleAktiv serves both directions. Otherwise the row goes
    // through the dataset's Delete, and the event is sent only after the commit, so listeners do
    // not reread uncommitted data.
    if (dm->AKTIV()) {
      dm->ToggleAktiv();
    } else {
      dm->uds_CEGEK->Delete();
      dm->Commit();
      seg_MAIN->SendEvent(QStringLiteral("CEGEK"));
    }
  } catch (const zef::Exception &e) {
    // Undoes the half-finished change before the message is shown, so no transaction waits open
    // while the user reads it.
    dm->Rollback();
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
  }
  // Reached after success and failure alike; a toggled row needs the opposite caption.
  UpdateDeleteAction();
}

void Tfrm_CEG::ShowOnMap() const
{
  auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  zef::TzefDataSet *c = dm ? dm->uds_CEGEK : nullptr;
  TWebTools::AddressToGoogleMap(text(c, "IRSZAM"), QString(), text(c, "HELYSEG"), text(c, "UTCA"));
}

// Joins the non-empty fields of the chosen kind with spaces. For kind 1, a firm named "Minta Kft."
// in "Fő utca 1.", "Győr" without a postcode gives "Minta Kft. Fő utca 1. Győr", with no gap for
// the missing part.
QString Tfrm_CEG::SearchText(int AKind) const
{
  auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  zef::TzefDataSet *c = dm ? dm->uds_CEGEK : nullptr;
  QStringList parts;
  const auto add = [&](std::initializer_list<const char *> AFields) {
    for (const char *f : AFields)
      if (const QString t = text(c, f); !t.isEmpty())
        parts << t;
  };
  if (AKind == 0)
    add({"CEGNEV", "ADOSZAM", "EUADOSZAM", "ADOAZONOSITO", "CEGJEGYZEKSZAM", "VALLIGSZAM"});
  else if (AKind == 1)
    add({"CEGNEV", "UTCA", "HELYSEG", "IRSZAM"});
  else
    add({"IRSZAM", "HELYSEG", "UTCA"});
  return parts.join(u' ');
}
