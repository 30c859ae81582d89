/*
 * Lists exchange-rate gains and losses found by a stored procedure and books the rows the user
 * leaves selected. The base window holds the shared path: Levalogat() calls the subclass's
 * LoadData(), which runs its query and hands the result to ShowData(), and Konyvel() turns the
 * selected rows into records and books them in one transaction. The subclasses add the parameter
 * editors and the query, and set FRealizalt, which picks the pair of accounts. Both queries have
 * to deliver the same column names, because the grid and SelectedRecords() look the fields up by
 * name.
 */
#include "frm_customarfolyamdif.h"

#include "ledgerwindowutils.h"

#include "frm_kpkiegyenlites.h"

#include "common/feladasconfig.h"
#include "common/firmconfig.h"
#include "shell/dm_datacommon.h"
#include "shell/dm_main.h"
#include "shell/shellsql.h"

#include "zef/common/dialogs.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuimodules.h"
#include "zef/common/exceptiontext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using zef::Variant;

namespace {

zef::TzefDatabaseController &Main() { return *zef::TZefDBControllers::Instance().MainController(); }

QDateEdit *NewDate(QWidget *AParent, const char *AName)
{
  auto *d = new QDateEdit(AParent);
  d->setObjectName(QString::fromLatin1(AName));
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  return d;
}

} // namespace

Tfrm_CUSTOMARFOLYAMDIF::Tfrm_CUSTOMARFOLYAMDIF(QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner)
{
  setWindowTitle(QStringLiteral("Automatikus árfolyamkülönbözet"));
  auto *l = new QVBoxLayout(pnl_DIALOG);
  ly_PARAMS = new QWidget(pnl_DIALOG);
  ly_PARAMS->setObjectName(QStringLiteral("ly_PARAMS"));
  ParamsLayout = new QFormLayout(ly_PARAMS);
  l->addWidget(ly_PARAMS);
  btn_LEVALOGAT = AddLeftButton(QStringLiteral("Leválogatás"));
  btn_LEVALOGAT->setObjectName(QStringLiteral("btn_LEVALOGAT"));
  btn_EXPORT = AddLeftButton(QStringLiteral("Exportálás excelbe"));
  btn_EXPORT->setObjectName(QStringLiteral("btn_EXPORT"));
  btn_OK->setText(QStringLiteral("Könyvel"));
  gr_ARFOLYAMDIF = new zef::TzefGrid(pnl_DIALOG);
  gr_ARFOLYAMDIF->setObjectName(QStringLiteral("gr_ARFOLYAMDIF"));
  // The stretch factor of 1 gives the spare height to the grid; the parameter area keeps its own
  // size.
  l->addWidget(gr_ARFOLYAMDIF, 1);
  resize(820, 480);
  // Drops whatever the base dialog connected from OK to this window. Otherwise a click could also
  // close the dialog, while here only the accept() at the end of Konyvel() may do that.
  disconnect(btn_OK, nullptr, this, nullptr);
  connect(btn_OK, &QPushButton::clicked, this, [this] { Konyvel(); });
  connect(btn_LEVALOGAT, &QPushButton::clicked, this, [this] { Levalogat(); });
  connect(btn_EXPORT, &QPushButton::clicked, this, [this] { Export(); });
}

// Gives 0 when there is no current business year, so callers get a plain integer for the query
// parameter and the configuration lookup.
int Tfrm_CUSTOMARFOLYAMDIF::UzletievID() const
{
  const Variant ev = OpenItemsCurrentYear();
  return ev.IsNull() ? 0 : ev.AsInteger();
}

void Tfrm_CUSTOMARFOLYAMDIF::ShowData(zef::TzefDataSetPtr AQuery)
{
  // The grid holds a bare pointer to the data set that FQuery owns. It has to let go before the
  // assignment below frees the old result, and it gets the new pointer only afterwards.
  gr_ARFOLYAMDIF->SetDataSet(nullptr);
  FQuery = std::move(AQuery);
  gr_ARFOLYAMDIF->SetDataSet(FQuery.get());
  // The columns are built on the first result only; later runs find them in place and just change
  // the data behind them.
  if (gr_ARFOLYAMDIF->ColumnCount() == 0) {
    const QString mask = QStringLiteral("0, HUF");
    gr_ARFOLYAMDIF->AddColumn(QStringLiteral("OUT_DATUM"), QStringLiteral("Dátum"), QStringLiteral("yyyy.mm.dd"));
    gr_ARFOLYAMDIF->AddColumn(QStringLiteral("NEV"), QStringLiteral("Partner"));
    gr_ARFOLYAMDIF->AddColumn(QStringLiteral("OUT_KOTESSZAM"), QStringLiteral("Számlaszám"));
    gr_ARFOLYAMDIF->AddColumn(QStringLiteral("JELLEG"), QStringLiteral("Jelleg"));
    for (const auto &[field, caption] : {std::pair{"OUT_ARFOLYAMNYERESEG", "Nyereség"},
                                         std::pair{"OUT_ARFOLYAMVESZTESEG", "Veszteség"}}) {
      // Gain and loss are summed under the grid and under each group.
      zef::TzefGridColumn &c =
          gr_ARFOLYAMDIF->AddColumn(QString::fromLatin1(field), QString::fromUtf8(caption), mask);
      c.FooterSummary = zef::TzefSummaryKind::skSum;
      c.GroupSummary = zef::TzefSummaryKind::skSum;
    }
    gr_ARFOLYAMDIF->AddColumn(QStringLiteral("OUT_ARFOLYAM"), QStringLiteral("Árfolyam"), QStringLiteral("0,.00### HUF"));
    gr_ARFOLYAMDIF->ColumnsChanged();
    gr_ARFOLYAMDIF->SetFooterVisible(true);
    gr_ARFOLYAMDIF->SetMultiSelect(true);
  }
}

// Everything found is selected right after loading, so booking takes the whole list unless the
// user narrows the selection first.
void Tfrm_CUSTOMARFOLYAMDIF::Levalogat()
{
  LoadData();
  gr_ARFOLYAMDIF->SelectAll();
}

void Tfrm_CUSTOMARFOLYAMDIF::Export()
{
  ExportOpenItemsGrid(this, *gr_ARFOLYAMDIF, QStringLiteral("nemrealizaltarfolyamdif.xlsx"));
}

// Copies the selected rows into plain records, so the booking no longer depends on the grid. It
// walks FQuery's own cursor and leaves it on the last row read. Before the first query the result
// is empty.
std::vector<TArfolyamDiff> Tfrm_CUSTOMARFOLYAMDIF::SelectedRecords() const
{
  std::vector<TArfolyamDiff> out;
  if (!FQuery)
    return out;
  for (int i : gr_ARFOLYAMDIF->SelectedDataIndexes()) {
    // Data indexes count from 0 and record numbers from 1: the first row, index 0, is record 1.
    FQuery->SetRecNo(i + 1);
    TArfolyamDiff r;
    r.OUT_DATUM = FQuery->FieldByName(QStringLiteral("OUT_DATUM")).Value().AsDateTime();
    r.OUT_PARTNER_ID = FQuery->FieldByName(QStringLiteral("OUT_PARTNER_ID")).AsInteger();
    r.OUT_KOTESSZAM = FQuery->FieldByName(QStringLiteral("OUT_KOTESSZAM")).Value().AsString();
    r.OUT_FSZJELLEG = int16_t(FQuery->FieldByName(QStringLiteral("OUT_FSZJELLEG")).AsInteger());
    r.OUT_ARFOLYAMNYERESEG = FQuery->FieldByName(QStringLiteral("OUT_ARFOLYAMNYERESEG")).Value();
    r.OUT_ARFOLYAMVESZTESEG = FQuery->FieldByName(QStringLiteral("OUT_ARFOLYAMVESZTESEG")).Value();
    r.OUT_ARFOLYAM = TRate::FromVariant(FQuery->FieldByName(QStringLiteral("OUT_ARFOLYAM")).Value());
    out.push_back(r);
  }
  return out;
}

// Works through its checks from cheap to final: the user's right, the accounts, the selection, the
// confirmation. Each failed check returns with the window still open and nothing written; the
// transaction starts only after all of them.
void Tfrm_CUSTOMARFOLYAMDIF::Konyvel()
{
  if (!LedgerRightGranted(LedgerKonyvelesRightCode))
    return;
  const int ev = UzletievID();
  // The cached settings of the year are invalidated first, so that account numbers changed since
  // the last use are picked up by the Get() that follows.
  TFeladasConfigCache::Instance().Invalidate(ev);
  const TFeladasConfig &cfg = TFeladasConfigCache::Instance().Get(ev);
  // Realised differences use ArfolyamVeszteseg and ArfolyamNyereseg, unrealised ones the two
  // settings ending in NR.
  const QString veszteseg = FRealizalt ? cfg.Specialis->ArfolyamVeszteseg : cfg.Specialis->ArfolyamVesztesegNR;
  const QString nyereseg = FRealizalt ? cfg.Specialis->ArfolyamNyereseg : cfg.Specialis->ArfolyamNyeresegNR;
  try {
    // The loss account comes before the gain account here, while ArfolyamDiffKonyvel() below is
    // given the gain first. Both are QStrings, so the compiler would not notice a swap.
    TArfolyamDifferencia::CheckNaploAndFkvsz(ev, veszteseg, nyereseg, true);
  } catch (const EArfolyamDiffException &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
    return;
  }
  // FQuery is null until "Leválogatás" has been run once; that case gets the same message as an
  // empty selection.
  if (!FQuery || gr_ARFOLYAMDIF->SelectedCount() == 0) {
    zef::ShowMessageOK(QStringLiteral("Nincs kijelőlve adat!"), zef::TzefDialogKind::dkError);
    return;
  }
  if (!zef::AskYesNo(QStringLiteral("Indulhat az árfolyamkülönbözet elszámolás?")))
    return;
  const std::vector<TArfolyamDiff> records = SelectedRecords();
  if (records.empty())
    return;
  zef::TzefDatabaseController &c = Main();
  std::unique_ptr<zef::TzefTransaction> tr =
      c.CreateTransaction(QStringLiteral("tr_ARFOLYAMDIF"), zef::TzefTransactionKind::tkWait);
  c.StartTransaction(tr.get());
  // The commit stands inside the try block too, so a failure while committing ends in the same
  // rollback and message as a failure while booking.
  try {
    TArfolyamDifferencia::ArfolyamDiffKonyvel(tr.get(), records, ev, nyereseg, veszteseg, FRealizalt, nullptr, &c);
    c.CommitTransaction(tr.get(), true);
  } catch (const std::exception &e) {
    // Nothing of the run stays; the window stays open and says why.
    c.RollbackTransaction(tr.get(), true);
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
    return;
  }
  // Sent only after the commit, so that whoever reloads on this event can already see the new
  // entries.
  if (dm_MAIN)
    dm_MAIN->SendEvent(QStringLiteral("KONYVELES"));
  zef::ShowMessageOK(QStringLiteral("Árfolyamkülönbözet elszámolás megtörtént!"));
  accept();
}

Tfrm_ARFOLYAMDIFF_REALIZALT::Tfrm_ARFOLYAMDIFF_REALIZALT(QWidget *AOwner) : Tfrm_CUSTOMARFOLYAMDIF(AOwner)
{
  setObjectName(QStringLiteral("frm_ARFOLYAMDIFF_REALIZALT"));
  setWindowTitle(QStringLiteral("Realizált árfolyamkülönbözet elszámolás"));
  de_KEZDETE = NewDate(ly_PARAMS, "de_KEZDETE");
  de_VEGE = NewDate(ly_PARAMS, "de_VEGE");
  ParamsLayout->addRow(QStringLiteral("Vizsgálati időszak kezdete:"), de_KEZDETE);
  ParamsLayout->addRow(QStringLiteral("Vizsgálati időszak vége:"), de_VEGE);
  // The period starts out as the bounds of the business year, first day to last.
  const auto [first, last] = OpenItemsYearBounds();
  de_KEZDETE->setDate(first);
  de_VEGE->setDate(last);
  // Makes Konyvel() take the accounts for realised differences and is passed on to the booking
  // itself.
  FRealizalt = true;
}

// Queries the differences of the chosen period in the current business year. Names and values are
// two parallel lists, so a new parameter must be added at the same position in both. DIF_DATUM and
// DIF_ARFOLYAM are passed as null. The left join keeps rows whose partner is not found; they
// appear without a name.
void Tfrm_ARFOLYAMDIFF_REALIZALT::LoadData()
{
  ShowData(Main().ExecSQLResult(
      QStringLiteral("select A.*, P.NEV, cast(case A.OUT_FSZJELLEG when 1 then 'Vevő' when 2 then 'Szállító' when 3 "
                     "then 'Nem folyószámlás' else '' end as varchar(20)) as JELLEG from SP_FK_ARFOLYAMDIFF(:UZLETIEV_ID, "
                     ":KEZDETE, :VEGE, :DIF_DATUM, :DIF_ARFOLYAM, null) A left join PARTNEREK P on P.PARTNER_ID = "
                     "A.OUT_PARTNER_ID order by A.OUT_DATUM, P.NEV"),
      {QStringLiteral("UZLETIEV_ID"), QStringLiteral("KEZDETE"), QStringLiteral("VEGE"), QStringLiteral("DIF_DATUM"),
       QStringLiteral("DIF_ARFOLYAM")},
      {Variant(UzletievID()), Variant(zef::TDateTime::FromQDate(de_KEZDETE->date())),
       Variant(zef::TDateTime::FromQDate(de_VEGE->date())), Variant::Null(), Variant::Null()}));
}

Tfrm_ARFOLYAMDIFF_NEMREALIZALT::Tfrm_ARFOLYAMDIFF_NEMREALIZALT(QWidget *AOwner) : Tfrm_CUSTOMARFOLYAMDIF(AOwner)
{
  setObjectName(QStringLiteral("frm_ARFOLYAMDIFF_NEMREALIZALT"));
  setWindowTitle(QStringLiteral("Nem realizált árfolyamkülönbözet elszámolás"));
  de_DATUM = NewDate(ly_PARAMS, "de_DATUM");
  cb_PENZNEM = new QComboBox(ly_PARAMS);
  cb_PENZNEM->setObjectName(QStringLiteral("cb_PENZNEM"));
  ce_ARFOLYAM = new QLineEdit(ly_PARAMS);
  ce_ARFOLYAM->setObjectName(QStringLiteral("ce_ARFOLYAM"));
  // Allows up to nine digits, then optionally a comma or dot with up to two decimals: "1234,56"
  // can be typed, a third decimal cannot. The empty text passes as well, which Arfolyam() reports
  // as no rate.
  ce_ARFOLYAM->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}([.,]\\d{0,2})?")), ce_ARFOLYAM));
  ParamsLayout->addRow(QStringLiteral("Vizsgálat napja:"), de_DATUM);
  ParamsLayout->addRow(QStringLiteral("Deviza:"), cb_PENZNEM);
  ParamsLayout->addRow(QStringLiteral("Árfolyam:"), ce_ARFOLYAM);
  // Currency 1 is left out of the choice. The name becomes the item's text and the id its data,
  // which is where PenznemID() reads it back.
  zef::TzefDataSetPtr pn =
      Main().ExecSQLResult(QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK where PENZNEM_ID <> 1 order by DEVIZANEM"));
  for (pn->First(); !pn->Eof(); pn->Next())
    cb_PENZNEM->addItem(pn->Fields(1).Value().AsString(), pn->Fields(0).AsInteger());
  de_DATUM->setDate(OpenItemsYearBounds().second);
  // If EUR is not in the list, the combo box stays on its first item.
  const int eur = cb_PENZNEM->findText(QStringLiteral("EUR"));
  if (eur >= 0)
    cb_PENZNEM->setCurrentIndex(eur);
  // One explicit call fills the first rate. The change signals are connected only below, so
  // setting the default date and currency does not trigger lookups of their own.
  RefreshArfolyam();
  FRealizalt = false;
  connect(de_DATUM, &QDateEdit::dateChanged, this, [this] { RefreshArfolyam(); });
  connect(cb_PENZNEM, &QComboBox::currentIndexChanged, this, [this] { RefreshArfolyam(); });
}

// 0 stands for no currency chosen, as with an empty list; RefreshArfolyam() then skips the lookup.
int Tfrm_ARFOLYAMDIFF_NEMREALIZALT::PenznemID() const
{
  return cb_PENZNEM->currentIndex() < 0 ? 0 : cb_PENZNEM->currentData().toInt();
}

// Replaces the text of the rate field whenever the date or the currency changes, including a rate
// typed by hand. Without a valid date, a currency or a stored rate the field is emptied.
void Tfrm_ARFOLYAMDIFF_NEMREALIZALT::RefreshArfolyam()
{
  Variant rate = Variant::Null();
  if (de_DATUM->date().isValid() && PenznemID() > 0 && dm_DataCommon)
    rate = dm_DataCommon->GetArfolyam(PenznemID(), zef::TDateTime::FromQDate(de_DATUM->date()));
  // The rate is cut to the field's two decimals by half-even rounding and shown with a decimal
  // comma: 398.125 becomes "398,12", 398.135 becomes "398,14".
  ce_ARFOLYAM->setText(rate.IsNull() || rate.IsEmpty()
                           ? QString()
                           : TRate::FromVariant(rate).RoundedHalfEven(2).ToString().replace(u'.', u','));
}

std::optional<TRate> Tfrm_ARFOLYAMDIFF_NEMREALIZALT::Arfolyam() const
{
  return ce_ARFOLYAM->text().trimmed().isEmpty() ? std::nullopt : TRate::Parse(ce_ARFOLYAM->text().trimmed());
}

// Queries the unrealised differences of one currency on one day for the current firm. An empty
// rate field goes to the procedure as null. OUT_SZAMLASZAM is renamed to OUT_KOTESSZAM, because
// the shared grid columns and SelectedRecords() ask for that name.
void Tfrm_ARFOLYAMDIFF_NEMREALIZALT::LoadData()
{
  const std::optional<TRate> rate = Arfolyam();
  ShowData(Main().ExecSQLResult(
      QStringLiteral("select A.OUT_DATUM, A.OUT_PARTNER_ID, A.OUT_SZAMLASZAM as OUT_KOTESSZAM, A.OUT_FSZJELLEG, "
                     "A.OUT_ARFOLYAMNYERESEG, A.OUT_ARFOLYAMVESZTESEG, A.OUT_ARFOLYAM, P.NEV, cast(case A.OUT_FSZJELLEG "
                     "when 1 then 'Vevő' when 2 then 'Szállító' when 3 then 'Nem folyószámlás' else '' end as "
                     "varchar(20)) as JELLEG from SP_FK_ARFOLYAMDIFF_NEMREAL(:CEG_ID, :PENZNEM_ID, :DATUM, :ARFOLYAM) A "
                     "left join PARTNEREK P on P.PARTNER_ID = A.OUT_PARTNER_ID order by A.OUT_DATUM, P.NEV"),
      {QStringLiteral("CEG_ID"), QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM"), QStringLiteral("ARFOLYAM")},
      {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(PenznemID()),
       Variant(zef::TDateTime::FromQDate(de_DATUM->date())), rate ? rate->ToVariant() : Variant::Null()}));
}
