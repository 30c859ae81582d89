/*
 * Settles the current firm and site and publishes them to the rest of the program. Execute lists
 * the user's firms and the sites of the first one, then takes the single choice, shows the dialog,
 * or has a first firm created. The chosen ids go into the shared TFirmConfig first, because
 * RealoadFirmData runs its queries by those ids and LoadFirmData fills the other fields from the
 * rows. ApplyCurrentFirm comes last, since it copies the loaded ids and year into the shared SQL
 * parameters. In the dialog the two grids mirror two datasets row by row, and a change of firm row
 * reloads the sites.
 */
#include "frm_selectfirm.h"

#include "common/firmsecretcipher.h"

#include "shellsql.h"
#include "userrights.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "zef/common/dialogs.h"
#include "zef/common/modalresults.h"
#include "zef/database/szamlatukorcache.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefuirightscontroller.h"
#include "zef/common/exceptiontext.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using zef::TzefDataSet;
using zef::Variant;

// Both hooks start empty and are tested before they are called, so a program that doesn't wire
// them still runs.
std::function<bool()> Tfrm_SELECTFIRM::OnNewFirm;
std::function<void()> Tfrm_SELECTFIRM::OnFirmSelected;

namespace {

// ANames and AValues are parallel lists: the value at an index belongs to the name at the same
// index.
std::unique_ptr<TzefDataSet> query(const QString &AItem, const QStringList &ANames, const QList<Variant> &AValues)
{
  return ShellSQLStore().ExecSQLResult(AItem, false, ANames, AValues);
}

// A column the query doesn't return gives an empty string instead of an error, so the loaders
// below tolerate result sets with fewer columns.
QString text(const TzefDataSet &ADS, const char *AName)
{
  const zef::TzefField *f = ADS.FindField(QString::fromLatin1(AName));
  return f ? f->AsString().trimmed() : QString();
}

// ADefault stands in both for a missing column and for a null, so a caller can't tell these apart
// from a stored value equal to the default.
int integer(const TzefDataSet &ADS, const char *AName, int ADefault = 0)
{
  const zef::TzefField *f = ADS.FindField(QString::fromLatin1(AName));
  return (f && !f->IsNull()) ? f->AsInteger() : ADefault;
}

// Keeps null distinct from 0 or an empty text, which integer and text can't do. LoadFirmData uses
// it where "not set" matters, as with the warehouse.
Variant value(const TzefDataSet &ADS, const char *AName)
{
  const zef::TzefField *f = ADS.FindField(QString::fromLatin1(AName));
  return (f && !f->IsNull()) ? f->Value() : Variant::Null();
}

// The first column of the first row, or null.
Variant scalar(const QString &AItem, const QString &AParam, const Variant &AValue)
{
  auto ds = query(AItem, {AParam}, {AValue});
  // Both tests come before Fields(0) is touched: an empty result or one without columns counts as
  // null.
  if (ds->IsEmpty() || ds->FieldCount() == 0)
    return Variant::Null();
  ds->First();
  return ds->Fields(0).IsNull() ? Variant::Null() : ds->Fields(0).Value();
}

// Returns 0 when the firm has no such site on record.
int kozpontThID(int ACegID)
{
  const Variant v = scalar(QStringLiteral("Ceg\\getaktcegkozpontthid"), QStringLiteral("CEG_ID"), Variant(ACegID));
  return v.IsNull() ? 0 : v.AsInteger();
}

std::unique_ptr<TzefDataSet> firmList(int AUserID)
{
  return query(QStringLiteral("Ceg\\firm_selectall"), {QStringLiteral("USER_ID")}, {Variant(AUserID)});
}

std::unique_ptr<TzefDataSet> siteList(int ACegID, int AUserID)
{
  return query(QStringLiteral("Ceg\\firm_selecttelephelyek"), {QStringLiteral("CEG_ID"), QStringLiteral("USER_ID")},
               {Variant(ACegID), Variant(AUserID)});
}

// A refusal arrives as EUserRightException. Its text is shown here, so callers just stop on false
// and need no message of their own. Other exceptions, such as a database error, pass through to
// the caller.
bool rightsAllow(int ACegID, int ATelephelyID)
{
  try {
    UserRights().CheckUserFirmRight(ACegID);
    UserRights().CheckUserFirmThRight(ACegID, Variant(ATelephelyID));
    return true;
  } catch (const EUserRightException &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
    return false;
  }
}

// Sets just the ids, the flag and the site count. Names, year, addresses and mail settings still
// belong to the earlier firm until LoadFirmData has run, so RealoadFirmData must follow.
void setCurrent(int ACegID, int ATelephelyID, bool AKozpont, int ACount)
{
  TFirmConfig &fc = TFirmConfig::Instance();
  fc.CurrentFirmID = ACegID;
  fc.CurrentTelephelyID = ATelephelyID;
  fc.CurrentTHKozpont = AKozpont;
  fc.CurrentFirmTelepheyCount = ACount;
  fc.CurrentTHKozpontID = kozpontThID(ACegID);
}

// The first firm and its first site without asking.
bool takeFirst(TzefDataSet &AFirms, TzefDataSet &ASites)
{
  // Without at least one firm and one site there is nothing to take. False is returned without a
  // message.
  if (AFirms.IsEmpty() || ASites.IsEmpty())
    return false;
  AFirms.First();
  ASites.First();
  const int ceg = integer(AFirms, "CEG_ID");
  const int th = integer(ASites, "TELEPHELY_ID");
  // The rights are checked before setCurrent, so a refused firm leaves the current one in
  // TFirmConfig untouched.
  if (!rightsAllow(ceg, th))
    return false;
  setCurrent(ceg, th, integer(ASites, "KOZPONT") == 1, 1);
  return true;
}

} // namespace

// The list is a function-local static, built at the first call and handed out by reference. Other
// units can append to it, and their procedures run after the default one, in the order they were
// added.
std::vector<std::function<void()>> &Tfrm_SELECTFIRM::ClearCacheProcs()
{
  static std::vector<std::function<void()>> procs{[] { SzamlatukorCache().Clear(); }};
  return procs;
}

// True means that a firm is current and fully published. On false, after a cancel, a refused right
// or no firm at all, the last used ids and the SQL parameters are not changed.
bool Tfrm_SELECTFIRM::Execute()
{
  TFirmConfig &fc = TFirmConfig::Instance();
  // Cleared before the choice starts, so it is empty afterwards even if the user cancels and the
  // old firm stays current.
  fc.CurrentFirmNOSInfo.Clear();
  const int user = UserRights().User_ID();
  auto firms = firmList(user);
  std::unique_ptr<TzefDataSet> sites;
  // sites stays null when the user has no firm. The code below reads it only in branches where a
  // firm was found.
  if (!firms->IsEmpty()) {
    firms->First();
    sites = siteList(integer(*firms, "CEG_ID"), user);
  }

  bool result = false;
  if (firms->IsEmpty()) {
    // Without the hook there is no way to create a firm, so the question is not even asked.
    if (!OnNewFirm) {
      zef::ShowMessageOK(QStringLiteral("Az adatbázisban még nincs egyetlen cég sem, és a cégek nyilvántartása nem "
                                        "érhető el! Cég nélkül a program nem futtatható."),
                         zef::TzefDialogKind::dkWarning);
      return false;
    }
    if (!zef::AskYesNo(QStringLiteral("A program használatba vétele előtt létre kell hozni legalább egy céget!\r\n"
                                      "Amennyiben nem hoz létre céget a program futtatása nem lehetséges!\r\n"
                                      "Létrehozza a céget?")))
      return false;
    if (!NewFirm())
      return false;
    // The first list was read before the new firm existed, so both lists are read again. If the
    // user still sees no firm, result stays false.
    firms = firmList(user);
    if (!firms->IsEmpty()) {
      firms->First();
      sites = siteList(integer(*firms, "CEG_ID"), user);
      result = takeFirst(*firms, *sites);
    }
  } else if (firms->RecordCount() > 1 || sites->RecordCount() > 1) {
    // One firm with two sites also comes here, as does any list of two or more firms. One firm
    // with one site falls to the last branch and is taken without a dialog.
    Tfrm_SELECTFIRM dlg(user);
    TAppconfig &app = TAppconfig::Instance();
    // The firm must be located before the site: moving the firm row reloads the site list that
    // LocateTelephely searches. An id that is no longer listed leaves the first row selected.
    if (app.LastUsedFirmID > 0)
      dlg.LocateFirm(app.LastUsedFirmID);
    if (app.LastUsedTelephelyID > 0)
      dlg.LocateTelephely(app.LastUsedTelephelyID);
    if (dlg.exec() == zef::mrOk) {
      // The Focused functions read the dialog's own datasets, so the choice is copied out while
      // dlg still exists.
      setCurrent(dlg.FocusedFirmID(), dlg.FocusedTelephelyID(), dlg.FocusedTHKozpont(), dlg.TelephelyCount());
      result = true;
    }
  } else {
    result = takeFirst(*firms, *sites);
  }

  if (result) {
    // The order matters: the reload may replace the ids with those of the rows it read, so the
    // last used values are copied after it, and the parameters need the year it loads.
    RealoadFirmData();
    TAppconfig &app = TAppconfig::Instance();
    app.LastUsedFirmID = fc.CurrentFirmID;
    app.LastUsedTelephelyID = fc.CurrentTelephelyID;
    app.LastUsedTHKozpont = fc.CurrentTHKozpont;
    ApplyCurrentFirm();
  }
  return result;
}

// Works purely from TFirmConfig, so the firm's data must be loaded first; otherwise the year of
// the earlier firm would be published with the new id.
void Tfrm_SELECTFIRM::ApplyCurrentFirm()
{
  const TFirmConfig &fc = TFirmConfig::Instance();
  zef::TzefSQLCommonParams &params = ShellCommonParams();
  params.BeginChange();
  SetShellCommonParam(QStringLiteral("CURRENT_CEG_ID"), Variant(fc.CurrentFirmID));
  SetShellCommonParam(QStringLiteral("CURRENT_TELEPHELY_ID"), Variant(fc.CurrentTelephelyID));
  // The three year parameters all receive the same value: with a document year of 2024, each of
  // them becomes 2024.
  SetShellCommonParam(QStringLiteral("CURRENT_YEAR"), Variant(fc.CurrentFirmYear));
  SetShellCommonParam(QStringLiteral("CURRENTANDPREV_YEAR"), Variant(fc.CurrentFirmYear));
  SetShellCommonParam(QStringLiteral("CURRENT_BIZ_YEAR"), Variant(fc.CurrentFirmYear));
  params.EndChange();
  // Runs after the parameters are set and before OnFirmSelected, so the hook's own reads find the
  // caches emptied and the new ids in force. Empty entries in the list are skipped.
  for (const auto &proc : ClearCacheProcs())
    if (proc)
      proc();
  if (OnFirmSelected)
    OnFirmSelected();
}

// Reads the firm, site and bank account rows by the ids already in TFirmConfig. It can be called
// again later to refresh the current firm without a new choice.
void Tfrm_SELECTFIRM::RealoadFirmData()
{
  const TFirmConfig &fc = TFirmConfig::Instance();
  auto firm = query(QStringLiteral("Ceg\\firm_select"), {QStringLiteral("CEG_ID")}, {Variant(fc.CurrentFirmID)});
  auto site = query(QStringLiteral("Ceg\\firm_selecttelephely"), {QStringLiteral("TELEPHELY_ID")},
                    {Variant(fc.CurrentTelephelyID)});
  auto banks = query(QStringLiteral("Ceg\\cbankszamla_sel"), {QStringLiteral("CEG_ID")}, {Variant(fc.CurrentFirmID)});
  LoadFirmData(*firm, *site, *banks);
}

// Copies the given rows into TFirmConfig and moves the cursors of all three datasets. Two lookups
// that depend on the firm id, the central site and the product groups, run their own queries here.
void Tfrm_SELECTFIRM::LoadFirmData(TzefDataSet &ADSFirm, TzefDataSet &ADSTelephely, TzefDataSet &ADSCegbankszamla)
{
  TFirmConfig &fc = TFirmConfig::Instance();
  ADSFirm.First();
  ADSTelephely.First();
  const TzefDataSet &f = ADSFirm;
  // The current id is the default, so a row without CEG_ID keeps the firm that setCurrent chose.
  fc.CurrentFirmID = integer(f, "CEG_ID", fc.CurrentFirmID);
  fc.CurrentFirmName = text(f, "CEGNEV");
  // With no site row the ids that setCurrent stored stay in place instead of being overwritten
  // with 0.
  if (!ADSTelephely.IsEmpty()) {
    fc.CurrentTelephelyID = integer(ADSTelephely, "TELEPHELY_ID");
    fc.CurrentTelephelyName = text(ADSTelephely, "MEGNEVEZES");
    fc.CurrentTHKozpont = integer(ADSTelephely, "KOZPONT") == 1;
  }
  // Looked up after CurrentFirmID has its final value, as that id is the query's parameter.
  fc.CurrentTHKozpontID = kozpontThID(fc.CurrentFirmID);
  fc.CurrentFirmVATNumber = text(f, "ADOSZAM");
  fc.CurrentFirmKulonbozetiAdozas = value(f, "KULONBOZETI_ADOZAS");
  fc.CurrentFirmEUVATNumber = text(f, "EUADOSZAM");
  fc.CurrentFirmAdoazon = text(f, "ADOAZONOSITO");
  fc.CurrentFirmCurrencyID = integer(f, "PENZNEM_ID");
  fc.CurrentFirmCurrencyID2 = integer(f, "PENZNEM_2_ID");
  fc.CurrentFirmYear = integer(f, "BIZONYLAT_EV");
  // The application settings hold their own copy of the year, so both are set together here.
  TAppconfig::Instance().CurrentAppYear = fc.CurrentFirmYear;

  TEMailConfig &mail = fc.CurrentFirmEmailConfig;
  mail.SMTPServer = text(f, "SMTP_SERVER");
  mail.SMTPPort = static_cast<int16_t>(integer(f, "SMTP_PORT"));
  mail.SMTPUser = text(f, "SMTP_USER");
  // Encrypted, or the older scrambled form; without the installation's key the password
  // stays empty and the firm is still selected.
  mail.SMTPPassword = TFirmSecretCipher().DecryptOrEmpty(text(f, "SMTP_PASSWORD"), TFirmSecretLegacyForm::lfScrambledHex);
  // Only 0, 1 and 2 are cast to the enumeration. A stored 3 or -1 becomes esmNone instead of an
  // undefined mode; a null reads as 0 and is cast.
  const int security = integer(f, "SMTP_SECURITY");
  mail.SMTPSecurity = (security >= 0 && security <= 2) ? static_cast<TzefEmailSecurityMode>(security)
                                                       : TzefEmailSecurityMode::esmNone;
  mail.SMTPSenderEmail = text(f, "SMTP_SENDEREMAIL");
  mail.SMTPSenderName = text(f, "SMTP_SENDERNAME");
  mail.Email_Signing = text(f, "EMAIL_SIGNING");
  mail.Email_BCCAddresses = text(f, "EMAIL_BCCADDRESSES");

  fc.CurrentFirmWareHouseID = value(f, "RAKTAR_ID");
  // The warehouse's site is looked up only when the firm has a warehouse. Otherwise it is set to
  // null, so no value of the earlier firm remains.
  fc.CurrentFirmWareHouseTelephelyID =
    fc.CurrentFirmWareHouseID.IsNull()
      ? Variant::Null()
      : scalar(QStringLiteral("Raktar\\gettelephelyid_sel"), QStringLiteral("RAKTAR_ID"), fc.CurrentFirmWareHouseID);
  fc.CurrentFirmKONYVFORMA_ID = value(f, "KONYVELESIFORMA_ID");
  fc.CurrentFirmAFAFIZMOD_ID = value(f, "AFAFIZETESIMOD_ID");
  fc.CurrentFirmPENZFORGALMI = value(f, "PENZFORGALMI");
  fc.CurrentFirmArfolyamDevKer = value(f, "DEVKER_ID");

  fc.CurrentFirmAddress = TFirmConfig::SetAddress(text(f, "IRSZAM"), text(f, "HELYSEG"), text(f, "UTCA"),
                                                  text(f, "KOZTERJELLEG"), text(f, "HAZSZAM"), text(f, "EPULET"),
                                                  text(f, "LEPCSOHAZ"), text(f, "EMELET"), text(f, "AJTO"));
  // The postal code alone decides. If LEV_IRSZAM is null, the main address is used and the other
  // LEV_ columns are ignored, even when they are filled.
  if (value(f, "LEV_IRSZAM").IsNull())
    fc.CurrentFirmPostAddress = fc.CurrentFirmAddress;
  else
    fc.CurrentFirmPostAddress = TFirmConfig::SetAddress(
      text(f, "LEV_IRSZAM"), text(f, "LEV_HELYSEG"), text(f, "LEV_UTCA"), text(f, "LEV_KOZTERJELLEG"),
      text(f, "LEV_HAZSZAM"), text(f, "LEV_EPULET"), text(f, "LEV_LEPCSOHAZ"), text(f, "LEV_EMELET"),
      text(f, "LEV_AJTO"));
  fc.CurrentFirmNAVUgyintezoNev = text(f, "NAVUGYINTEZO_NEV");
  fc.CurrentFirmNAVUgyintezoTelefon = text(f, "NAVUGYINTEZO_TELEFON");
  fc.CurrentFirmBank = text(f, "BANK");
  fc.CurrentFirmBankszamla_GIRO = text(f, "BANKSZAMLASZAM_GIRO");
  fc.CurrentFirmBankszamla_IBAN = text(f, "BANKSZAMLASZAM_IBAN");
  fc.CurrentFirmNemFolyoszamlasTizedes = integer(f, "NEMFOLYOSZAMLASTIZEDES") != 0;

  const Variant nembesorolt =
    scalar(QStringLiteral("Termek\\termekcsoport_nembesorolt"), QStringLiteral("CEG_ID"), Variant(fc.CurrentFirmID));
  if (!nembesorolt.IsNull())
    fc.CurrentFirmNemBesoroltTermekcsoportID = nembesorolt.AsInteger();
  const Variant minden =
    scalar(QStringLiteral("Termek\\termekcsoport_minden"), QStringLiteral("CEG_ID"), Variant(fc.CurrentFirmID));
  if (!minden.IsNull())
    fc.CurrentFirmMindenTermekcsoportID = minden.AsInteger();

  // Emptied first, so loading the same firm twice doesn't list its accounts twice.
  fc.CurrentFirmBankszamlak.clear();
  for (ADSCegbankszamla.First(); !ADSCegbankszamla.Eof(); ADSCegbankszamla.Next())
    fc.CurrentFirmBankszamlak.append(text(ADSCegbankszamla, "BANKSZAMLASZAM_GIRO"));
}

// False both when no hook is wired and when the hook reports that nothing was saved.
bool Tfrm_SELECTFIRM::NewFirm()
{
  return OnNewFirm && OnNewFirm();
}

// ---- the dialog

Tfrm_SELECTFIRM::Tfrm_SELECTFIRM(QWidget *AParent) : Tfrm_SELECTFIRM(UserRights().User_ID(), AParent) {}

// Builds the widgets, connects the signals and then fills the grids, so LocateFirm and the Focused
// functions work as soon as the constructor returns.
Tfrm_SELECTFIRM::Tfrm_SELECTFIRM(int AUserID, QWidget *AParent) : Tfrm_EBASEBUTTONDIALOG(AParent), FUserID(AUserID)
{
  setObjectName(QStringLiteral("frm_SELECTFIRM"));
  setWindowTitle(QStringLiteral("Cég választás"));
  // Enter chooses (ChildKeyDown) instead of moving on; Esc closes; zoomable.
  ZEFProperties()->Options = {zef::TzefuiOption::doESCToClose, zef::TzefuiOption::doEnableZoomControl};
  auto *layout = new QVBoxLayout(pnl_DIALOG);
  layout->setContentsMargins(0, 0, 0, 0);
  // Both grids are read-only and select one whole row, because the current row is what identifies
  // the choice. The panel is their parent and deletes them.
  auto makeGrid = [this](const char *AName, const QStringList &AHeaders) {
    auto *grid = new QTableWidget(0, int(AHeaders.size()), pnl_DIALOG);
    grid->setObjectName(QString::fromLatin1(AName));
    grid->setHorizontalHeaderLabels(AHeaders);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsMovable(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
  };
  gr_FIRMS = makeGrid("gr_FIRMS", {QStringLiteral("Cégnév"), QStringLiteral("NAV azonosító")});
  layout->addWidget(gr_FIRMS, 2);
  lbl_TELEPHELYEK = new QLabel(QStringLiteral("Választható telephelyek"), pnl_DIALOG);
  lbl_TELEPHELYEK->setObjectName(QStringLiteral("lbl_TELEPHELYEK"));
  layout->addWidget(lbl_TELEPHELYEK);
  gr_TELEPHELY = makeGrid("gr_TELEPHELY", {QStringLiteral("Megnevezés"), QStringLiteral("Cím")});
  layout->addWidget(gr_TELEPHELY, 1);
  btn_OK->setText(QStringLiteral("Választ"));
  btn_OK->setDefault(true);
  setTabOrder(gr_FIRMS, gr_TELEPHELY);
  setTabOrder(gr_TELEPHELY, btn_OK);
  setTabOrder(btn_OK, btn_CANCEL);
  ZEFPropertiesAs<zef::TzefuiDialogProperties>()->ActiveControl = gr_FIRMS;

  // A double click ends the dialog with the same result as OK, so it meets the same check in
  // CloseQuery. The flag records that the firm grid was the source.
  connect(gr_FIRMS, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
    FFirmDblClick = true;
    done(zef::mrOk);
  });
  connect(gr_TELEPHELY, &QTableWidget::cellDoubleClicked, this, [this](int, int) { done(zef::mrOk); });
  // The signal also fires when just the column changes. Comparing rows avoids a needless query,
  // which would also put the site selection back to its first row.
  connect(gr_FIRMS, &QTableWidget::currentCellChanged, this, [this](int ARow, int, int APrev, int) {
    if (ARow != APrev)
      openTelephelyek();
  });

  openFirms();
  resize(560, 420);
}

// The rights are checked only for an OK. Cancel closes even when the focused firm is one the user
// may not use.
bool Tfrm_SELECTFIRM::CloseQuery()
{
  if (!Tfrm_EBASEBUTTONDIALOG::CloseQuery())
    return false;
  return result() != zef::mrOk || ConfirmChoice();
}

// The base class sees the key first, and a key it has handled is not used again here. With OK
// disabled, Enter is swallowed without effect.
void Tfrm_SELECTFIRM::ChildKeyDown(int AKey, Qt::KeyboardModifiers AShift, bool &AHandled)
{
  Tfrm_EBASEBUTTONDIALOG::ChildKeyDown(AKey, AShift, AHandled);
  if (!AHandled && (AKey == Qt::Key_Return || AKey == Qt::Key_Enter)) {
    AHandled = true;
    if (btn_OK->isEnabled())
      done(zef::mrOk);
  }
}

void Tfrm_SELECTFIRM::RegisterModule()
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  if (!modules.GetItemByName(QStringLiteral("Tfrm_SELECTFIRM")))
    modules.RegisterModule<Tfrm_SELECTFIRM>(QString(), zef::ZefuiNoRightCheck);
}

// Defined here and not in the header, because the unique_ptr members need the full TzefDataSet
// type to delete it and the header only declares its name.
Tfrm_SELECTFIRM::~Tfrm_SELECTFIRM() = default;

// Grid row n shows dataset record n + 1, and the Focused functions depend on it. Sorting or
// filtering the grid alone would make them return the wrong firm.
void Tfrm_SELECTFIRM::openFirms()
{
  uds_CEGEK = query(QStringLiteral("Ceg\\selectfirm_cegek"), {QStringLiteral("USER_ID")}, {Variant(FUserID)});
  // Selecting the first row would otherwise fire currentCellChanged and load the sites a second
  // time. The explicit call at the end loads them once, also when there is no firm.
  const QSignalBlocker block(gr_FIRMS);
  gr_FIRMS->setRowCount(uds_CEGEK->RecordCount());
  int row = 0;
  for (uds_CEGEK->First(); !uds_CEGEK->Eof(); uds_CEGEK->Next(), ++row) {
    gr_FIRMS->setItem(row, 0, new QTableWidgetItem(text(*uds_CEGEK, "CEGNEV")));
    gr_FIRMS->setItem(row, 1, new QTableWidgetItem(text(*uds_CEGEK, "NAVAZONOSITO")));
  }
  if (row > 0)
    gr_FIRMS->setCurrentCell(0, 0);
  btn_OK->setEnabled(row > 0);
  openTelephelyek();
}

// Replaces the site dataset and grid together, so their rows stay in step. With no firm focused
// the query runs with firm id 0.
void Tfrm_SELECTFIRM::openTelephelyek()
{
  const int ceg = FocusedFirmID();
  uds_TELEPHELYEK = query(QStringLiteral("Ceg\\selectfirm_telephelyek"),
                          {QStringLiteral("CEG_ID"), QStringLiteral("USER_ID")}, {Variant(ceg), Variant(FUserID)});
  gr_TELEPHELY->setRowCount(uds_TELEPHELYEK->RecordCount());
  int row = 0;
  for (uds_TELEPHELYEK->First(); !uds_TELEPHELYEK->Eof(); uds_TELEPHELYEK->Next(), ++row) {
    gr_TELEPHELY->setItem(row, 0, new QTableWidgetItem(text(*uds_TELEPHELYEK, "MEGNEVEZES")));
    gr_TELEPHELY->setItem(row, 1, new QTableWidgetItem(text(*uds_TELEPHELYEK, "CIM")));
  }
  // Selects the first site of the newly shown firm, so a firm with sites can be accepted without
  // touching the second grid.
  if (row > 0)
    gr_TELEPHELY->setCurrentCell(0, 0);
}

int Tfrm_SELECTFIRM::FocusedFirmID() const
{
  const int row = gr_FIRMS->currentRow();
  // Covers the time before the first load, an empty grid, where the current row is -1, and a row
  // beyond the dataset.
  if (!uds_CEGEK || row < 0 || row >= uds_CEGEK->RecordCount())
    return 0;
  // Grid rows count from 0 and records from 1, so row 2 is record 3. This moves the shared cursor
  // although the method is const, so don't call it inside a loop over the same dataset.
  uds_CEGEK->SetRecNo(row + 1);
  return integer(*uds_CEGEK, "CEG_ID");
}

int Tfrm_SELECTFIRM::FocusedTelephelyID() const
{
  const int row = gr_TELEPHELY->currentRow();
  if (!uds_TELEPHELYEK || row < 0 || row >= uds_TELEPHELYEK->RecordCount())
    return 0;
  uds_TELEPHELYEK->SetRecNo(row + 1);
  return integer(*uds_TELEPHELYEK, "TELEPHELY_ID");
}

// Returns false both for a site that is not the central one and for no focused row.
bool Tfrm_SELECTFIRM::FocusedTHKozpont() const
{
  const int row = gr_TELEPHELY->currentRow();
  if (!uds_TELEPHELYEK || row < 0 || row >= uds_TELEPHELYEK->RecordCount())
    return false;
  uds_TELEPHELYEK->SetRecNo(row + 1);
  return integer(*uds_TELEPHELYEK, "KOZPONT") == 1;
}

int Tfrm_SELECTFIRM::TelephelyCount() const
{
  return uds_TELEPHELYEK ? uds_TELEPHELYEK->RecordCount() : 0;
}

void Tfrm_SELECTFIRM::LocateFirm(int ACegID)
{
  int row = 0;
  for (uds_CEGEK->First(); !uds_CEGEK->Eof(); uds_CEGEK->Next(), ++row)
    if (integer(*uds_CEGEK, "CEG_ID") == ACegID) {
      // Changing the row fires the signal that reloads the sites, which in turn moves the cursor
      // of uds_CEGEK. The loop must therefore end right here.
      gr_FIRMS->setCurrentCell(row, 0);
      return;
    }
}

// Searches only the sites of the focused firm. Without a match the selection stays where it was.
void Tfrm_SELECTFIRM::LocateTelephely(int ATelephelyID)
{
  int row = 0;
  for (uds_TELEPHELYEK->First(); !uds_TELEPHELYEK->Eof(); uds_TELEPHELYEK->Next(), ++row)
    if (integer(*uds_TELEPHELYEK, "TELEPHELY_ID") == ATelephelyID) {
      gr_TELEPHELY->setCurrentCell(row, 0);
      return;
    }
}

bool Tfrm_SELECTFIRM::ConfirmChoice()
{
  const int ceg = FocusedFirmID();
  // A missing firm or site refuses the OK silently and the dialog stays open; messages about
  // rights come from rightsAllow.
  if (ceg == 0 || FocusedTelephelyID() == 0)
    return false;
  return rightsAllow(ceg, FocusedTelephelyID());
}
