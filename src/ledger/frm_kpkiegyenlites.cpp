/*
 * Lists the cash charges of a period in a grid, settles the selected ones and shows what became of
 * them; the free functions for the current year, the nature text and the grid export also serve
 * other open-item code. Levalogat runs the query into FQuery, which the grid displays and
 * SelectedRecords reads, so the selection only has meaning against that dataset. Konyvel copies
 * the selected rows into records, passes them to Kiegyenlit, gives the same records to
 * OnShowResult and then repeats the query if something was settled.
 */
#include "frm_kpkiegyenlites.h"

#include "ledgerwindowutils.h"

#include "common/feladasconfig.h"
#include "shell/dm_main.h"
#include "shell/shellsql.h"

#include "zef/common/dialogs.h"
#include "zef/common/rtti.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdatapreview.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefuimodules.h"

#include <QDateEdit>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFormLayout>
#include <QUrl>
#include <QVBoxLayout>

using zef::Variant;

namespace kpkiegyenlites {

// One line of the result window, already turned into display texts. The constructor fills it by
// position, so the order of the fields must stay in step with the push_back there.
struct TResultRow
{
  ZEF_RTTI_RECORD(TResultRow)
  int KONYVELES_ID = 0;
  QString JELLEG;
  QString SZAMLASZAM;
  QString PARTNERNEV;
  QString NAPLONEV;
  QString NAPLOSORSZAM;
  QString INFORMATION;
  friend bool operator==(const TResultRow &, const TResultRow &) = default;
};

// The column names tie the fields to the TableView list in the constructor and must be spelt the
// same in both places. They do not always follow the field name: JELLEG belongs to col_R_FSZJELLEG
// and PARTNERNEV to col_R_PARTNER.
ZEF_RTTI_DEFINE_RECORD(TResultRow, "ledger.frm_kpkiegyenlites")
{
  // Described like the others, but TableView has no entry for this name, so it gets no caption or
  // width there.
  b.Field(QStringLiteral("KONYVELES_ID"), &Self::KONYVELES_ID)
      .Attr<zef::DataPreviewColumnNameAttribute>(QStringLiteral("col_R_KONYVELES_ID"));
  b.Field(QStringLiteral("JELLEG"), &Self::JELLEG).Attr<zef::DataPreviewColumnNameAttribute>(QStringLiteral("col_R_FSZJELLEG"));
  b.Field(QStringLiteral("SZAMLASZAM"), &Self::SZAMLASZAM)
      .Attr<zef::DataPreviewColumnNameAttribute>(QStringLiteral("col_R_SZAMLASZAM"));
  b.Field(QStringLiteral("PARTNERNEV"), &Self::PARTNERNEV)
      .Attr<zef::DataPreviewColumnNameAttribute>(QStringLiteral("col_R_PARTNER"));
  b.Field(QStringLiteral("NAPLONEV"), &Self::NAPLONEV).Attr<zef::DataPreviewColumnNameAttribute>(QStringLiteral("col_R_NAPLONEV"));
  b.Field(QStringLiteral("NAPLOSORSZAM"), &Self::NAPLOSORSZAM)
      .Attr<zef::DataPreviewColumnNameAttribute>(QStringLiteral("col_R_NAPLOSORSZAM"));
  b.Field(QStringLiteral("INFORMATION"), &Self::INFORMATION)
      .Attr<zef::DataPreviewColumnNameAttribute>(QStringLiteral("col_R_INFORMATION"));
}

} // namespace kpkiegyenlites

// Goes through the text form, so the number 2 and the text "2" both give "Szállító". Null, empty,
// non-numeric and unknown values, such as 7, give an empty text and raise no error.
QString FszJellegText(const Variant &AValue)
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return QString();
  bool ok = false;
  const int v = AValue.AsString().toInt(&ok);
  if (!ok)
    return QString();
  switch (v) {
  case 1: return QStringLiteral("Vevő");
  case 2: return QStringLiteral("Szállító");
  case 3: return QStringLiteral("Nem folyószámlás");
  default: return QString();
  }
}

void ExportOpenItemsGrid(QWidget *, zef::TzefGrid &AGrid, const QString &ADefaultName)
{
  // The old spreadsheet format is written as today's workbook.
  QString name = ADefaultName;
  // A cancelled dialog ends the export before anything is written.
  if (!zef::SaveFileDialog(false, name, QStringLiteral("Exportálás XLS-be"), QString(), QStringLiteral("*.xlsx"),
                           QStringLiteral("Microsoft Excel (*.xlsx)|*.xlsx")))
    return;
  // The extension is added only to a name that has none: "lista" becomes "lista.xlsx".
  if (QFileInfo(name).suffix().isEmpty())
    name += QStringLiteral(".xlsx");
  AGrid.ExportToFile(zef::TzefExportType::etXLSX, name);
  if (zef::AskYesNo(QStringLiteral("Megnyitja az export állományt?")))
    QDesktopServices::openUrl(QUrl::fromLocalFile(name));
}

Variant OpenItemsCurrentYear()
{
  zef::TzefSQLCommonParams *params = ShellSQLStore().CommonParams();
  // Both the parameter store and the parameter may be absent; either way the result is a null
  // Variant, which callers have to test before using it as an id.
  const zef::TzefSQLParam *p = params ? params->GetitemByname(QStringLiteral("CURRENT_UZLETIEV_ID")) : nullptr;
  return p ? p->Value() : Variant::Null();
}

std::pair<QDate, QDate> OpenItemsYearBounds()
{
  const Variant ev = OpenItemsCurrentYear();
  if (!ev.IsNull()) {
    zef::TzefDataSetPtr y = zef::TZefDBControllers::Instance().MainController()->ExecSQLResult(
        QStringLiteral("select KEZDETE, VEGE from UZLETIEVEK where UZLETIEV_ID = :ID"), {QStringLiteral("ID")}, {ev});
    y->First();
    // A year id without a row in UZLETIEVEK is handled like a missing year: control falls through
    // to the return below, and both ends are today.
    if (!y->Eof())
      return {y->Fields(0).Value().AsDateTime().ToQDate(), y->Fields(1).Value().AsDateTime().ToQDate()};
  }
  return {QDate::currentDate(), QDate::currentDate()};
}

Tfrm_KPKIEGYENLITES::Tfrm_KPKIEGYENLITES(QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_KPKIEGYENLITES"));
  setWindowTitle(QStringLiteral("Készpénzes előírások kiegyenlítése"));
  auto *l = new QVBoxLayout(pnl_DIALOG);
  auto *f = new QFormLayout;
  de_KEZDETE = new QDateEdit(pnl_DIALOG);
  de_KEZDETE->setObjectName(QStringLiteral("de_KEZDETE"));
  de_VEGE = new QDateEdit(pnl_DIALOG);
  de_VEGE->setObjectName(QStringLiteral("de_VEGE"));
  for (QDateEdit *d : {de_KEZDETE, de_VEGE}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  }
  f->addRow(QStringLiteral("Vizsgálati időszak kezdete:"), de_KEZDETE);
  f->addRow(QStringLiteral("Vizsgálati időszak vége:"), de_VEGE);
  l->addLayout(f);
  btn_LEVALOGAT = AddLeftButton(QStringLiteral("Leválogatás"));
  btn_LEVALOGAT->setObjectName(QStringLiteral("btn_LEVALOGAT"));
  btn_EXPORT = AddLeftButton(QStringLiteral("Exportálás excelbe"));
  btn_EXPORT->setObjectName(QStringLiteral("btn_EXPORT"));
  btn_OK->setText(QStringLiteral("Könyvel"));
  gr_KPKIEGYENLITES = new zef::TzefGrid(pnl_DIALOG);
  gr_KPKIEGYENLITES->setObjectName(QStringLiteral("gr_KPKIEGYENLITES"));
  l->addWidget(gr_KPKIEGYENLITES, 1);
  resize(760, 480);

  // The period starts out as the whole current business year; the user may change it before
  // pressing btn_LEVALOGAT, and nothing is queried until then.
  const auto [first, last] = OpenItemsYearBounds();
  de_KEZDETE->setDate(first);
  de_VEGE->setDate(last);
  // The default result window, held in a replaceable member, so a caller can put another display
  // in its place after construction.
  OnShowResult = [this](const std::vector<TKPKiegynlitesRecord> &ARecords) {
    zef::TzefDataPreview dp;
    dp.Caption = QStringLiteral("A készpénzes kiegyenlítés végeredménye");
    dp.Position = zef::TzefFormPosition::poOwnerFormCenter;
    dp.Width = 760;
    dp.Height = 400;
    using zef::TzefFieldType;
    dp.TableView = {{QStringLiteral("col_R_FSZJELLEG"), QStringLiteral("Jelleg"), TzefFieldType::ftString, {}, 80},
                    {QStringLiteral("col_R_SZAMLASZAM"), QStringLiteral("Számlaszám"), TzefFieldType::ftString, {}, 110},
                    {QStringLiteral("col_R_PARTNER"), QStringLiteral("Partner"), TzefFieldType::ftString, {}, 160},
                    {QStringLiteral("col_R_NAPLONEV"), QStringLiteral("Napló"), TzefFieldType::ftString, {}, 100},
                    {QStringLiteral("col_R_NAPLOSORSZAM"), QStringLiteral("Sorszám"), TzefFieldType::ftString, {}, 60},
                    {QStringLiteral("col_R_INFORMATION"), QStringLiteral("Információ"), TzefFieldType::ftString, {}, 240}};
    std::vector<kpkiegyenlites::TResultRow> rows;
    for (const TKPKiegynlitesRecord &r : ARecords)
      rows.push_back({r.KONYVELES_ID, FszJellegText(Variant(r.JELLEG_ID)), r.SZAMLASZAM, r.PARTNERNEV,
                      r.NAPLONEV.IsNull() ? QString() : r.NAPLONEV.AsString(),
                      r.NAPLOSORSZAM.IsNull() ? QString() : QString::number(r.NAPLOSORSZAM.AsInteger()), r.INFORMATION});
    dp.Preview(rows);
  };
  // Removes the connections from btn_OK to this window made so far, so that the button books and
  // does nothing else. It must stay ahead of the next line, or it would remove the Konyvel
  // connection as well.
  disconnect(btn_OK, nullptr, this, nullptr);
  connect(btn_OK, &QPushButton::clicked, this, [this] { Konyvel(); });
  connect(btn_LEVALOGAT, &QPushButton::clicked, this, [this] { Levalogat(); });
  connect(btn_EXPORT, &QPushButton::clicked, this, [this] { Export(); });
}

void Tfrm_KPKIEGYENLITES::Levalogat()
{
  // The grid works from a plain pointer to the dataset, so it has to let go of the old one before
  // the assignment below replaces it.
  gr_KPKIEGYENLITES->SetDataSet(nullptr);
  FQuery = zef::TZefDBControllers::Instance().MainController()->ExecSQLResult(
      ShellSQLStore().GetSQL(QStringLiteral("Konyveles\\kpkonyveles_sel")),
      {QStringLiteral("CURRENT_UZLETIEV_ID"), QStringLiteral("KEZDETE"), QStringLiteral("VEGE")},
      {OpenItemsCurrentYear(), Variant(zef::TDateTime::FromQDate(de_KEZDETE->date())),
       Variant(zef::TDateTime::FromQDate(de_VEGE->date()))});
  gr_KPKIEGYENLITES->SetDataSet(FQuery.get());
  // The columns and the display hook are set up on the first query only; later queries reuse them,
  // which also keeps the captured column index valid.
  if (gr_KPKIEGYENLITES->ColumnCount() == 0) {
    gr_KPKIEGYENLITES->AddColumn(QStringLiteral("JELLEG"), QStringLiteral("Jelleg"));
    gr_KPKIEGYENLITES->AddColumn(QStringLiteral("SZ_KELTE"), QStringLiteral("Kelte"), QStringLiteral("yyyy.mm.dd"));
    gr_KPKIEGYENLITES->AddColumn(QStringLiteral("NEV"), QStringLiteral("Partner"));
    gr_KPKIEGYENLITES->AddColumn(QStringLiteral("SZAMLASZAM"), QStringLiteral("Számlaszám"));
    gr_KPKIEGYENLITES->AddColumn(QStringLiteral("BRUTTO"), QStringLiteral("Bruttó"), QStringLiteral("0,.00 "));
    gr_KPKIEGYENLITES->SetMultiSelect(true);
    // The gross amount carries the row's currency code after its format's blank.
    zef::TzefGridModel *model = gr_KPKIEGYENLITES->Model();
    const int brutto = gr_KPKIEGYENLITES->ColumnByName(QStringLiteral("BRUTTO"));
    // Reads FQuery through this at display time, so it follows later queries. An invalid QVariant
    // leaves the cell to the grid's usual formatting; that happens for other columns, missing
    // fields, a null amount and a blank currency code.
    model->OnGetDisplayText = [this, model, brutto](int ADataIndex, int AColumn) -> QVariant {
      if (AColumn != brutto || !FQuery)
        return QVariant();
      const zef::TzefField *osszeg = FQuery->FindField(QStringLiteral("BRUTTO"));
      const zef::TzefField *devizanem = FQuery->FindField(QStringLiteral("DEVIZANEM"));
      if (!osszeg || !devizanem)
        return QVariant();
      const Variant v = FQuery->ViewValue(ADataIndex, osszeg->Index());
      // Trimmed so that a code padded with blanks joins the amount cleanly, and one made of blanks
      // only counts as missing.
      const QString kod = FQuery->ViewValue(ADataIndex, devizanem->Index()).AsString().trimmed();
      if (v.IsNull() || v.IsEmpty() || kod.isEmpty())
        return QVariant();
      return model->FormatCell(AColumn, v) + kod;
    };
  }
  // Everything starts out selected, so booking settles the whole list unless the user narrows the
  // selection first.
  gr_KPKIEGYENLITES->SelectAll();
}

void Tfrm_KPKIEGYENLITES::Export()
{
  ExportOpenItemsGrid(this, *gr_KPKIEGYENLITES, QStringLiteral("kpkiegyenlites.xlsx"));
}

std::vector<TKPKiegynlitesRecord> Tfrm_KPKIEGYENLITES::SelectedRecords() const
{
  std::vector<TKPKiegynlitesRecord> out;
  if (!FQuery)
    return out;
  for (int i : gr_KPKIEGYENLITES->SelectedDataIndexes()) {
    // Data indexes count from 0 and record numbers from 1, so index 4 is record 5. This moves the
    // cursor of the dataset the grid also uses.
    FQuery->SetRecNo(i + 1);
    // Only the identifying fields are copied here; the journal and information fields shown in the
    // result window are not read from the query.
    TKPKiegynlitesRecord r;
    r.KONYVELES_ID = FQuery->FieldByName(QStringLiteral("KONYVELES_ID")).AsInteger();
    r.JELLEG_ID = FQuery->FieldByName(QStringLiteral("FSZJELLEG")).AsInteger();
    r.SZAMLASZAM = FQuery->FieldByName(QStringLiteral("SZAMLASZAM")).Value().AsString();
    r.PARTNERNEV = FQuery->FieldByName(QStringLiteral("NEV")).Value().AsString();
    out.push_back(r);
  }
  return out;
}

void Tfrm_KPKIEGYENLITES::Konyvel()
{
  if (!LedgerRightGranted(LedgerKonyvelesRightCode))
    return;
  // Without a query or a selection the user gets a message, and this comes before the confirmation
  // question, so that question is asked only when there is something to book.
  if (!FQuery || gr_KPKIEGYENLITES->SelectedCount() == 0) {
    zef::ShowMessageOK(QStringLiteral("Nincs kijelőlve adat!"), zef::TzefDialogKind::dkError);
    return;
  }
  if (!zef::AskYesNo(QStringLiteral("Indulhat az előírások kiegyenlítése?")))
    return;
  std::vector<TKPKiegynlitesRecord> records = SelectedRecords();
  if (records.empty())
    return;
  const int ev = OpenItemsCurrentYear().AsInteger();
  // Dropped from the cache first, so that Get supplies the year's settings anew and not those kept
  // from an earlier call. cfg is a reference to what Get returns, so the year must not be
  // invalidated again while it is in use.
  TFeladasConfigCache::Instance().Invalidate(ev);
  const TFeladasConfig &cfg = TFeladasConfigCache::Instance().Get(ev);
  zef::TzefDatabaseController &c = *zef::TZefDBControllers::Instance().MainController();
  // The records vector is passed in and then shown below, so it has to live until the result
  // window closes. Events are dropped if dm_MAIN does not exist.
  const int counter = TKPKiegyenlites::Kiegyenlit(c, records, cfg.Specialis->KerekitesiVeszteseg,
                                                  cfg.Specialis->KerekitesiNyereseg,
                                                  [](const QString &AName) {
                                                    if (dm_MAIN)
                                                      dm_MAIN->SendEvent(AName);
                                                  });
  // The outcome is shown even when nothing was settled, since the records may tell why.
  if (OnShowResult)
    OnShowResult(records);
  // Settled charges should leave the list, so it is queried again; this also selects all remaining
  // rows anew. With a count of 0 the grid and the user's selection stay.
  if (counter > 0)
    Levalogat();
}

void Tfrm_KPKIEGYENLITES::RegisterModule()
{
  // The module is registered with the same right code that Konyvel checks again before booking.
  zef::zefuiModules().RegisterModule<Tfrm_KPKIEGYENLITES>(QStringLiteral("a_SRVO_KPKIEGYENLITES"), LedgerKonyvelesRightCode, QString(),
                                                          true);
}
