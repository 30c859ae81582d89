// Storno, correction, copy and the invoice of a pro-forma on Tdm_SZAMLA, the duplicate
// number checks and the record-year rules. The work itself is done by the database
// procedures of schema 1.0.2.0/176 (their rules are in that script).
#include "dm_szamla.h"

#include "common/firmconfig.h"
#include "shell/dm_datacommon.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

using zef::Variant;

namespace {

// Takes a const data set but hands back a field that can be written, so callers use it for reading
// and, as CheckBejovoSzamlaYear does with EV, for setting. The name is read as Latin-1, which
// suits plain ASCII field names.
zef::TzefField &mfld(const zef::TzefDataSet &ADS, const char *AName)
{
  return ADS.FieldByName(QString::fromLatin1(AName));
}
// A NULL field reads as 0, so tests such as mint(h, "ELOLEG") == 1 treat an unset flag like one
// switched off. Use mfld where NULL and 0 must be told apart.
int mint(const zef::TzefDataSet &ADS, const char *AName)
{
  const zef::TzefField &f = mfld(ADS, AName);
  return f.IsNull() ? 0 : f.AsInteger();
}
// Flags go to the procedures as a 16-bit 1 or 0, not as a bool Variant.
Variant jelzo(bool AValue) { return Variant(int16_t(AValue ? 1 : 0)); }

// Restores the cursor whatever leaves the scope.
struct THomokora
{
  THomokora()
  {
    // Without a QApplication, as in a console run, the cursor is left alone; setOverrideCursor
    // needs a GUI application.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
      QApplication::setOverrideCursor(Qt::WaitCursor);
    // Remembered so that the destructor pops the cursor only if one was pushed here. Qt keeps
    // override cursors on a stack, so each push needs exactly one restore.
    Aktiv = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
  }
  ~THomokora()
  {
    if (Aktiv)
      QApplication::restoreOverrideCursor();
  }
  // A copy would restore the cursor a second time and take away one that an outer scope had set.
  THomokora(const THomokora &) = delete;
  THomokora &operator=(const THomokora &) = delete;
  bool Aktiv = false;
};

// "Bejővő számla év meghatározás": the years as radio buttons, the first chosen.
int evValasztoDialog(const QList<int> &AEvek)
{
  // Returns the chosen year, or 0 when the dialog is closed without OK. With an empty list no
  // button is checked, checkedId() is -1 and the result is 0 too.
  QDialog d(QApplication::activeWindow());
  d.setWindowTitle(QStringLiteral("Bejővő számla év meghatározás"));
  auto *lay = new QVBoxLayout(&d);
  auto *fej = new QLabel(QStringLiteral("Év meghatározás"), &d);
  fej->setStyleSheet(QStringLiteral("background-color: #800000; color: white; font-weight: bold; padding: 6px;"));
  lay->addWidget(fej);
  lay->addWidget(new QLabel(QStringLiteral("Nem határozható meg egyértelműen a bejővő számla nyilvántartási éve."), &d));
  lay->addWidget(new QLabel(QStringLiteral("Kérem válassza ki a nyilvántartási évet!"), &d));
  QButtonGroup group(&d);
  for (int i = 0; i < AEvek.size(); ++i) {
    auto *rb = new QRadioButton(QString::number(AEvek[i]), &d);
    rb->setChecked(i == 0);
    // The button's id is its index in AEvek, which is what lets checkedId() index the list below:
    // for 2023 and 2024, id 1 gives 2024.
    group.addButton(rb, i);
    lay->addWidget(rb);
  }
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &d);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  lay->addWidget(buttons);
  if (d.exec() != QDialog::Accepted || group.checkedId() < 0)
    return 0;
  return AEvek[group.checkedId()];
}

// One procedure call in its transaction: started when not active, committed retaining,
// rolled back retaining on any failure, which goes on to the caller.
int egyHivas(zef::TzefDatabaseController &AController, zef::TzefTransaction *ATr, const std::function<Variant()> &AHivas)
{
  try {
    // A transaction that is already active is joined, so the commit or rollback below also covers
    // work done in it before this call.
    if (!AController.IsTransactionActive(ATr))
      AController.StartTransaction(ATr);
    const Variant v = AHivas();
    AController.CommitTransaction(ATr, false);
    // A NULL result becomes 0, which callers read as "no new invoice".
    return v.IsNull() ? 0 : v.AsInteger();
  } catch (...) {
    // Also reached when the commit itself fails. The check avoids rolling back when starting the
    // transaction was what failed.
    if (AController.IsTransactionActive(ATr))
      AController.RollbackTransaction(ATr, false);
    throw;
  }
}

} // namespace

// An empty string means there is nothing to warn about: no current invoice, an invoice whose
// NOI_STATUS is NULL, or a firm for which the CheckParams query finds a row. It shows nothing
// itself; Sztorno puts the text in a message.
QString Tdm_SZAMLA::NavParameterFigyelmeztetes() const
{
  const zef::TzefDataSet &h = *FSzamla;
  if (!h.Active() || h.IsEmpty() || mfld(h, "NOI_STATUS").IsNull())
    return {};
  const Variant ok = NamedValue(QStringLiteral("OnlineSzamla\\CheckParams"), QStringLiteral("CEG_ID"),
                                {QStringLiteral("CEG_ID")}, {mfld(h, "CEG_ID").Value()});
  if (!ok.IsNull())
    return {};
  return QStringLiteral("Nincsenek kitöltve az online számla paraméterek, így a számlák beküldése a NAV-hoz nem "
                        "biztosított! Amennyiben a jogszabályban meghatározott feltételek mellett nem teljesíti "
                        "az adatszolgáltatást, mulasztási bírságra számíthat!\r\nKérem állítsa be a "
                        "paramétereket a \"Cégek karbantartása/módosítás/Online számla\" fülön!");
}

// Shows the new invoice when the list's conditions let it in; otherwise the list is read
// again around the row it stood on.
static bool locateUj(zef::TzefFiredacQuery &AQ, int AUjID, const Variant &AEredeti)
{
  // Read again first, since the row made by the procedure is not yet in the list. An ID of 0 or
  // less skips the search and goes straight back to the original row.
  AQ.Refresh();
  if (AUjID > 0 && AQ.Locate(QStringLiteral("SZAMLA_ID"), Variant(AUjID)))
    return true;
  if (!AEredeti.IsNull())
    AQ.Locate(QStringLiteral("SZAMLA_ID"), AEredeti);
  return false;
}

// Reverses the current invoice through SP_STORNOSZAMLA, then follows up: stock event, list
// position, NAV warning, printing and cash voucher. The database step is committed before the
// follow-up starts. With no current invoice it does nothing.
void Tdm_SZAMLA::Sztorno(const QString &AOka)
{
  zef::TzefFiredacQuery &h = *FSzamla;
  const Variant id = mfld(h, "SZAMLA_ID").Value();
  if (id.IsNull())
    return;
  // An advance whose used amount is a whole unit or more cannot be taken back.
  if (mint(h, "ELOLEG") == 1 && !mfld(h, "FELHASZNALTELOLEG").IsNull() &&
      std::nearbyint(mfld(h, "FELHASZNALTELOLEG").AsCurrency().ToLongDouble()) > 0) {
    // The amount is rounded before the test, so under the default rounding mode 0.50 becomes 0 and
    // passes, while 0.51 becomes 1 and ends here.
    Dialogs.Message(QStringLiteral("Az előlegszámla nem sztornózható, mert már felhasználásra került!"));
    return;
  }
  const THomokora homokora;
  int uj = 0;
  QString szam;
  try {
    if (!FController->IsTransactionActive(FTrWait.get()))
      FController->StartTransaction(FTrWait.get());
    const QString oka = AOka.trimmed();
    // A query is used instead of ExecProc because two outputs are needed, the new number and the
    // new ID. A reason made only of spaces is sent as NULL; any other goes as typed, with its
    // outer spaces.
    std::unique_ptr<zef::TzefDataSet> r = FController->ExecSQLResult(
        QStringLiteral("select OUT_BIZONYLATSZAM, OUT_SZAMLA_ID from SP_STORNOSZAMLA(:IN_SZAMLA_ID, :IN_STORNOZASOKA, "
                       ":IN_SHOWUSER)"),
        {QStringLiteral("IN_SZAMLA_ID"), QStringLiteral("IN_STORNOZASOKA"), QStringLiteral("IN_SHOWUSER")},
        {id, oka.isEmpty() ? Variant::Null() : Variant(AOka), jelzo(TFirmConfig::Instance().ShowUser)}, FTrWait.get());
    if (!r->IsEmpty()) {
      r->First();
      szam = mfld(*r, "OUT_BIZONYLATSZAM").AsString();
      uj = mint(*r, "OUT_SZAMLA_ID");
    }
    // Committed before the event, the list and the printing, so these work from the finished
    // storno. An error in a later step still reaches the caller, but the storno stays in the
    // database.
    FController->CommitTransaction(FTrWait.get(), true);
    if (SendEvent)
      SendEvent(QStringLiteral("KESZLETEK"));
    // With no new invoice ID there is no row to look for, so just the current record is reloaded.
    if (uj != 0)
      locateUj(h, uj, id);
    else
      h.RefreshRecord();
    if (const QString w = NavParameterFigyelmeztetes(); !w.isEmpty())
      Dialogs.Message(w);
    if (SzamlaClass != TSzamlaClass::scProforma && uj > 0) {
      // The storno has the original's layout; the current row is the storno when the list shows it.
      const Variant formatum = FController->ExecSQLResult(
          QStringLiteral("select F.FORM from SZAMLAK S join FORMATUMOK F on F.FORMATUM_ID = S.FORMATUM_ID "
                         "where S.SZAMLA_ID = :SZAMLA_ID"),
          {QStringLiteral("FORM")}, {QStringLiteral("SZAMLA_ID")}, {Variant(uj)}, FTrSzamla.get(),
          zef::TzefTransactionEnd::deNone);
      // A storno without a stored layout falls back to GetSzamlaFormatum().
      PrintSzamla(false, true, uj, false, true, formatum.IsNull() ? GetSzamlaFormatum() : formatum.AsString(),
                  QStringLiteral("Számla ") + szam, false, nullptr);
    }
    // The storno gets a cash voucher only if the query finds one for the original invoice (id, not
    // uj) and the MakePenztarbizonylat callback is set. A refusal with an empty message passes
    // silently.
    if (uj > 0 && MakePenztarbizonylat &&
        !NamedValue(QStringLiteral("Penztarbizonylat\\szamlafeladva"), QStringLiteral("PENZTARBIZONYLAT_ID"),
                    {QStringLiteral("SZAMLA_ID")}, {id})
             .IsNull()) {
      QString msg;
      if (!MakePenztarbizonylat(uj, msg, nullptr) && !msg.isEmpty())
        Dialogs.Message(msg);
    }
  } catch (...) {
    // After the commit above the transaction is normally no longer active, so errors from the
    // follow-up steps skip the rollback and are just passed on.
    if (FController->IsTransactionActive(FTrWait.get()))
      FController->RollbackTransaction(FTrWait.get(), true);
    throw;
  }
}

void Tdm_SZAMLA::Helyesbitoszamla(int &AHelyesbitoID)
{
  zef::TzefFiredacQuery &h = *FSzamla;
  const Variant id = mfld(h, "SZAMLA_ID").Value();
  // Cleared before anything can return or throw, so the caller sees 0 unless the procedure gave an
  // ID.
  AHelyesbitoID = 0;
  if (id.IsNull())
    return;
  AHelyesbitoID = egyHivas(*FController, FTrWait.get(), [&] {
    return FController->ExecProc(QStringLiteral("SP_HELYESBITOSZAMLA"), {QStringLiteral("OUT_SZAMLA_ID")},
                                 {QStringLiteral("IN_SZAMLA_ID")}, {id}, FTrWait.get(), zef::TzefTransactionEnd::deNone);
  });
  // Runs after egyHivas has committed. If the list's conditions hide the correction, the original
  // row is current again, but AHelyesbitoID still holds the new ID.
  locateUj(h, AHelyesbitoID, id);
}

// Copies the current invoice and tells whether the list now stands on the copy. A copy hidden by
// the list's conditions gives false although it was made and committed, so false alone does not
// mean that nothing was created.
bool Tdm_SZAMLA::CopySzamla(bool AConvertDate)
{
  zef::TzefFiredacQuery &h = *FSzamla;
  const Variant id = mfld(h, "SZAMLA_ID").Value();
  if (id.IsNull())
    return false;
  // The credit limit matters just for outgoing ordinary invoices. The HitelKeret callback, when
  // set, replaces the check of dm_DataCommon; with neither present the copy goes ahead.
  if (!Bejovo && SzamlaClass == TSzamlaClass::scSzamla) {
    const int partner = mint(h, "PARTNER_ID");
    const bool ok = HitelKeret ? HitelKeret(partner) : (!dm_DataCommon || dm_DataCommon->CheckPartnerHitelKeret(partner));
    if (!ok)
      return false;
  }
  const TFirmConfig &firm = TFirmConfig::Instance();
  const int uj = egyHivas(*FController, FTrSzamla.get(), [&] {
    // The display switches come from the firm's current settings. For incoming invoices the user
    // and order switches are forced off, whatever the firm has set.
    return FController->ExecProc(
        QStringLiteral("SP_COPYSZAMLA"), {QStringLiteral("OUT_SZAMLA_ID")},
        {QStringLiteral("IN_SZAMLA_ID"), QStringLiteral("IN_EV"), QStringLiteral("IN_CONVERTDATE"),
         QStringLiteral("IN_SHOWUSER"), QStringLiteral("IN_SHOWDISCOUNT"), QStringLiteral("IN_SHOWMEGRENDELES"),
         QStringLiteral("IN_USEIBANWHENEXISTS"), QStringLiteral("IN_SHOWVATSUMMARY")},
        {id, Variant(int16_t(firm.CurrentFirmYear)), jelzo(AConvertDate), jelzo(!Bejovo && firm.ShowUser),
         jelzo(firm.ShowDiscount), jelzo(!Bejovo && firm.ShowMegrendeles), jelzo(firm.UseIBANWhenExists),
         jelzo(firm.ShowVatSummaryOnAllInvoice)},
        FTrSzamla.get(), zef::TzefTransactionEnd::deNone);
  });
  if (SendEvent)
    SendEvent(QStringLiteral("KESZLETEK"));
  locateUj(h, uj, id);
  // Checks the row itself, because after a failed search locateUj returns to the original invoice.
  return uj > 0 && mint(h, "SZAMLA_ID") == uj;
}

// Returns the new invoice's ID, or 0 when the procedure gives NULL. Unlike the calls made through
// egyHivas, it neither starts nor ends FTrWait, so the transaction is the caller's to commit or
// roll back.
int Tdm_SZAMLA::SzamlaFromProforma(int AProforma_ID, bool AConvertDate)
{
  const TFirmConfig &firm = TFirmConfig::Instance();
  const Variant v = FController->ExecProc(
      QStringLiteral("SP_SZAMLAFROMPROFORMA"), {QStringLiteral("OUT_SZAMLA_ID")},
      {QStringLiteral("IN_PROFORMASZAMLA_ID"), QStringLiteral("IN_CONVERTDATE"), QStringLiteral("IN_SHOWUSER"),
       QStringLiteral("IN_SHOWDISCOUNT"), QStringLiteral("IN_SHOWMEGRENDELES"), QStringLiteral("IN_USEIBANWHENEXISTS"),
       QStringLiteral("IN_SHOWVATSUMMARY")},
      {Variant(AProforma_ID), jelzo(AConvertDate), jelzo(firm.ShowUser), jelzo(firm.ShowDiscount),
       jelzo(firm.ShowMegrendeles), jelzo(firm.UseIBANWhenExists), jelzo(firm.ShowVatSummaryOnAllInvoice)},
      FTrWait.get(), zef::TzefTransactionEnd::deNone);
  return v.IsNull() ? 0 : v.AsInteger();
}

// An ASzamla_ID below 1 is sent as NULL, meaning no existing invoice is named. AProforma picks
// invoice group 2, otherwise 1. As in SzamlaFromProforma, ending the FTrWait transaction is left
// to the caller.
int Tdm_SZAMLA::SzamlaFromSzallito(int ASzamla_ID, int ASzallito_ID, bool AProforma)
{
  const TFirmConfig &firm = TFirmConfig::Instance();
  const Variant v = FController->ExecProc(
      QStringLiteral("SP_SZAMLAFROMSZALLITO"), {QStringLiteral("OUT_SZAMLA_ID")},
      {QStringLiteral("IN_SZAMLA_ID"), QStringLiteral("IN_SZALLITOLEVEL_ID"), QStringLiteral("IN_SZAMLACSOPORT_ID"),
       QStringLiteral("IN_EV"), QStringLiteral("IN_SHOWUSER"), QStringLiteral("IN_SHOWDISCOUNT"),
       QStringLiteral("IN_SHOWMEGRENDELES"), QStringLiteral("IN_USEIBANWHENEXISTS"), QStringLiteral("IN_SHOWVATSUMMARY")},
      {ASzamla_ID < 1 ? Variant::Null() : Variant(ASzamla_ID), Variant(ASzallito_ID), Variant(AProforma ? 2 : 1),
       Variant(int16_t(firm.CurrentFirmYear)), jelzo(firm.ShowUser), jelzo(firm.ShowDiscount),
       jelzo(firm.ShowMegrendeles), jelzo(firm.UseIBANWhenExists), jelzo(firm.ShowVatSummaryOnAllInvoice)},
      FTrWait.get(), zef::TzefTransactionEnd::deNone);
  return v.IsNull() ? 0 : v.AsInteger();
}

bool Tdm_SZAMLA::SzallitoSzamlaMutat(int ASzamla_ID)
{
  // The later steps work on the current record, so they must not run unless the requested invoice
  // was really fetched.
  if (ASzamla_ID <= 0 || !FSzamla->FetchRecord(QStringLiteral("SZAMLA_ID"), Variant(ASzamla_ID)))
    return false;
  SetSzamlaTipus(true);
  // The invoice is posted once before the layout change and once after it, with a different first
  // argument; keep this order when changing the steps.
  PostSzamla(false, false);
  ForamtumChange(false);
  PostSzamla(true, false);
  return true;
}

// True when the query finds an invoice. A new invoice has no ID yet, so 0 is sent in its place.
bool Tdm_SZAMLA::UtolagosSzamlaExists(const Variant &ASzamlaID, const QString &ASzamlaSzam)
{
  return !NamedValue(QStringLiteral("Szamla\\CheckutolagosExists"), QStringLiteral("SZAMLA_ID"),
                     {QStringLiteral("SZAMLA_ID"), QStringLiteral("SZAMLASZAM")},
                     {ASzamlaID.IsNull() || ASzamlaID.IsEmpty() ? Variant(0) : ASzamlaID, Variant(ASzamlaSzam)})
              .IsNull();
}

// True means the number may be used. Just ordinary invoices with IRANY -1 that are flagged as
// recorded afterwards are checked; others pass, and so does an empty number.
bool Tdm_SZAMLA::CheckUtolagosSzamlaSzam()
{
  const zef::TzefDataSet &h = *FSzamla;
  if (SzamlaClass != TSzamlaClass::scSzamla || mint(h, "IRANY") != -1 || mint(h, "UTOLAGOSROGZITES") != 1)
    return true;
  const QString szam = mfld(h, "SZAMLASZAM").AsString();
  if (szam.isEmpty())
    return true;
  return !UtolagosSzamlaExists(mfld(h, "SZAMLA_ID").Value(), szam);
}

// Here the search is also tied to the partner APID. A missing invoice ID is sent as -100, not as 0
// like in UtolagosSzamlaExists.
bool Tdm_SZAMLA::SzamlaszamExists(int APID, const Variant &ASZID, const QString &ASzamlaszam)
{
  return !NamedValue(QStringLiteral("Szamla\\szamlaszamexists"), QStringLiteral("SZAMLA_ID"),
                     {QStringLiteral("SZAMLASZAM"), QStringLiteral("PARTNER_ID"), QStringLiteral("SZAMLA_ID")},
                     {Variant(ASzamlaszam), Variant(APID),
                      ASZID.IsNull() || ASZID.IsEmpty() ? Variant(-100) : ASZID})
              .IsNull();
}

// The order of the tests is the rule: later recording wins over self-billing, and the direction
// counts only when neither flag is set. So (true, true, -1) gives true, (false, true, 1) false and
// (false, false, 1) true.
bool Tdm_SZAMLA::IsSzamlaYearModify(bool AUtolagos, bool AOnszamla, int AIrany)
{
  if (AUtolagos)
    return true;
  if (AOnszamla)
    return false;
  return AIrany == 1;
}

bool Tdm_SZAMLA::IsSzamlaYearModify() const
{
  const zef::TzefDataSet &h = *FSzamla;
  return IsSzamlaYearModify(mint(h, "UTOLAGOSROGZITES") == 1, mint(h, "ONSZAMLA") == 1, mint(h, "IRANY"));
}

// Collects the distinct years in the order issue, payment, fulfilment, skipping empty dates. Issue
// 2023-12-28, no payment date and fulfilment 2024-01-05 give 2023, 2024; the first one is what the
// dialog preselects.
QList<int> Tdm_SZAMLA::BejovoSzamlaEvek(const Variant &AKelte, const Variant &AFizhat, const Variant &ATeljido)
{
  QList<int> evek;
  for (const Variant *v : {&AKelte, &AFizhat, &ATeljido}) {
    if (v->IsNull() || v->IsEmpty())
      continue;
    const int ev = v->AsDateTime().ToQDate().year();
    if (!evek.contains(ev))
      evek << ev;
  }
  return evek;
}

void Tdm_SZAMLA::CheckBejovoSzamlaYear()
{
  if (!Bejovo)
    return;
  zef::TzefDataSet &h = *FSzamla;
  const QList<int> evek =
      BejovoSzamlaEvek(mfld(h, "SZ_KELTE").Value(), mfld(h, "SZ_FIZHAT").Value(), mfld(h, "SZ_TELJIDO").Value());
  if (evek.isEmpty())
    return;
  // One year is taken without asking. With more, the EvValasztas callback decides if set,
  // otherwise the dialog; 0 or less means no choice and leaves both FValasztottEv and the record
  // as they were.
  const int ev = evek.size() == 1 ? evek.first() : (EvValasztas ? EvValasztas(evek) : evValasztoDialog(evek));
  if (ev <= 0)
    return;
  // Stored even when EV already holds this year, so the choice is known without any change to the
  // record.
  FValasztottEv = ev;
  if (mint(h, "EV") == ev)
    return;
  // The record is put into edit mode only when the year really differs, so an unchanged invoice is
  // not left in editing.
  if (!h.IsEditing())
    h.Edit();
  mfld(h, "EV").SetAsInteger(ev);
}
