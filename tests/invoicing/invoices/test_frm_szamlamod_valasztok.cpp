// The invoice dialog's pickers: partner, remark, footer and deal through the record picker
// (replaced here by a recorder), the EU VAT-number check and the rate of a new currency.
#include "invoicing/invoicetestdb.h"

#include "common/commonwindowtest.h"
#include "common/common_selector.h"
#include "invoicing/invoices/frm_szamlamod.h"
#include "invoicing/invoicingmodules.h"
#include "registers/firms/dm_footer.h"
#include "registers/firms/dm_megjegyzes.h"
#include "registers/partners/dm_partner.h"
#include "registers/registerdbcontrols.h"
#include "shell/dm_datacommon.h"
#include "support/modaldialogs.h"
#include "zef/ui/zefdbedit.h"

#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using invoicingtest::InvoiceDbTest;
using zef::Currency;
using zef::Variant;

namespace {

// One call of the record picker as the dialog made it.
struct TPickerCall
{
  TKnowSelectorForm Form;
  // The value the dialog asked the picker to start on; null when the invoice has none yet, as with
  // a new invoice's deal.
  Variant Default;
  // Copied while the picker runs, because the dialog puts the static preset back to 0 afterwards
  // and a later look would miss it.
  int PartnerTipus;
  bool BTSzamla; // the remark's or footer's invoice-only preset
};

class SzamlaValasztok : public InvoiceDbTest
{
protected:
  orvena::test::TestWindowConfig WindowConfig;
  // The dialog works on this module by reference, so it has to be destroyed first. The tests hold
  // the dialog in a local variable, which ends before TearDown resets M.
  std::unique_ptr<Tdm_SZAMLA> M;
  QList<TPickerCall> Calls;
  // Null stands for a cancelled picker, any other value for the key of the chosen record.
  Variant Picked; // what the next picker returns
  std::function<Variant(QWidget *, TKnowSelectorForm, const Variant &)> FOldValasztas;
  std::function<Variant(int, zef::TDateTime)> FOldArfolyam;

  void SetUp() override
  {
    InvoiceDbTest::SetUp();
    TInvoicingModules::Install();
    FOldValasztas = Tfrm_SZAMLAMOD::Valasztas();
    FOldArfolyam = Tfrm_SZAMLAMOD::ArfolyamLekeres();
    // Valasztas() gives a reference to the stored function, so assigning to it replaces the picker
    // for the whole process. The lambda holds this fixture's address and must not stay installed
    // after the test.
    Tfrm_SZAMLAMOD::Valasztas() = [this](QWidget *, TKnowSelectorForm AForm, const Variant &ADefault) {
      // Remark and footer each have their own flag. For partners and deals the value recorded here
      // is just the remark's flag and says nothing about the call.
      const bool bt = AForm == TKnowSelectorForm::ksfFooter ? Tdm_FOOTER::NextBTSzamla : Tdm_MEGJEGYZES::NextBTSzamla;
      Calls << TPickerCall{AForm, ADefault, Tdm_PARTNER::PartnerTipus, bt};
      return Picked;
    };
  }
  void TearDown() override
  {
    Tfrm_SZAMLAMOD::Valasztas() = FOldValasztas;
    Tfrm_SZAMLAMOD::ArfolyamLekeres() = FOldArfolyam;
    // The firm settings are a singleton and the currency test ends on the other mode, so the issue
    // date is set again for the tests that follow.
    TFirmConfig::Instance().ChangeRateDate = TChangeRatedate::rdKelte;
    M.reset();
    InvoiceDbTest::TearDown();
  }
  // Makes a fresh module with a new invoice and opens the dialog on it. Assigning M destroys the
  // module before it, so the previous dialog must already be gone; the loops ensure that by
  // declaring the dialog inside their body.
  std::unique_ptr<Tfrm_SZAMLAMOD> Dialog(bool ABejovo = false)
  {
    SzamlaCreateParams.Bejovo = ABejovo;
    M = Module();
    M->Open();
    NewInvoice(*M);
    return Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Edit);
  }
  void Leave(Tfrm_SZAMLAMOD &AD)
  {
    // Queues a yes for a question asked on leaving. The result 2 is neither of Qt's own codes,
    // Rejected (0) and Accepted (1).
    Answers = {true};
    AD.done(2);
  }
};

TEST_F(SzamlaValasztok, PartnerPickerTakesCustomersOrSuppliersAndBringsThePartnersDefaults)
{
  Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, PTYPE, NEV, ADOSZAM, KEDVEZMENY) values "
                                     "(901, %1, 3, 'Másik Bt.', '87654321-2-42', 5)")
                          .arg(FirmID));
  Exec("insert into PCIMEK (PCIM_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) values (901, 901, '6720', 'Szeged', 'Kárász')");
  // The outgoing pass has to come first: both passes set the partner's discount to 7 further down,
  // and the outgoing one expects to find 5 at its start.
  for (const bool bejovo : {false, true}) {
    SCOPED_TRACE(bejovo ? "incoming" : "outgoing");
    Calls.clear();
    std::unique_ptr<Tfrm_SZAMLAMOD> d = Dialog(bejovo);
    zef::TzefDataSet &h = *M->uds_Szamla();
    // Nothing picked: the invoice keeps its partner.
    Picked = Variant::Null();
    // The picker has two ways in, F2 in the list and the button beside it; the cancelled call
    // takes one and the real choice the other.
    QTest::keyClick(d->lcb_PARTNER_ID, Qt::Key_F2);
    ASSERT_EQ(Calls.size(), 1);
    EXPECT_EQ(Calls[0].Form, TKnowSelectorForm::ksfPartnerek);
    EXPECT_EQ(Calls[0].PartnerTipus, bejovo ? 2 : 1);
    EXPECT_EQ(Calls[0].Default.AsInteger(), PartnerID);
    EXPECT_EQ(Tdm_PARTNER::PartnerTipus, 0); // the preset held for that one picker
    EXPECT_EQ(h.FieldByName(QStringLiteral("PARTNER_ID")).AsInteger(), PartnerID);

    Picked = Variant(901);
    d->btn_PARTNER_VALASZT->click();
    EXPECT_EQ(h.FieldByName(QStringLiteral("PARTNER_ID")).AsInteger(), 901);
    // The partner's address comes along with the partner: 901 is also the key of the address
    // inserted above.
    EXPECT_EQ(h.FieldByName(QStringLiteral("PCIM_ID")).AsInteger(), 901);
    if (!bejovo) {
      EXPECT_EQ(h.FieldByName(QStringLiteral("KEDVEZMENY")).AsCurrency(), Currency(5));
    }
    EXPECT_EQ(d->lcb_PARTNER_ID->currentText(), QStringLiteral("Másik Bt."));

    // The refresh brings changed partner data onto the invoice.
    Exec("update PARTNEREK set KEDVEZMENY = 7 where PARTNER_ID = 901");
    if (!bejovo) {
      d->btn_PARTNER_FRISSIT->click();
      EXPECT_EQ(h.FieldByName(QStringLiteral("KEDVEZMENY")).AsCurrency(), Currency(7));
    }
    Leave(*d);
  }
}

TEST_F(SzamlaValasztok, RemarkAndFooterTemplatesAreInvoiceOnlyAndDeleteMarksTheTextsOwn)
{
  Controller->ExecSQL(QStringLiteral("insert into MEGJEGYZESEK (MEGJEGYZES_ID, CEG_ID, MEGNEVEZES, MEGJEGYZES, BIZTIPUS) "
                                     "values (1, %1, 'Szállítás', 'Szállítás díjmentes.', 1)")
                          .arg(FirmID));
  Controller->ExecSQL(QStringLiteral("insert into FOOTEREK (FOOTER_ID, CEG_ID, MEGNEVEZES, FOOTER, BIZTIPUS) "
                                     "values (1, %1, 'Bank', 'Fizetés átutalással.', 1)")
                          .arg(FirmID));
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Dialog();
  zef::TzefDataSet &h = *M->uds_Szamla();
  // The steps are the same for both texts, so a case carries only what differs. Its pointers are
  // widgets of the open dialog, which is why the table is built after Dialog().
  struct TCase
  {
    bool Footer;
    QToolButton *Valaszt, *Torol;
    QWidget *Memo;
    const char *Field;
    TKnowSelectorForm Form;
    const char *Text;
  };
  for (const TCase &c : {TCase{false, d->btn_MEGJEGYZES, d->btn_MEGJEGYZES_TOROL, d->mm_MEGJEGYZES, "MEGJEGYZES",
                               TKnowSelectorForm::ksfMegjegyzes, "Szállítás díjmentes."},
                         TCase{true, d->btn_FOOTER, d->btn_FOOTER_TOROL, d->mm_FOOTER, "FOOTER",
                               TKnowSelectorForm::ksfFooter, "Fizetés átutalással."}}) {
    SCOPED_TRACE(c.Field);
    Calls.clear();
    zef::TzefField &text = h.FieldByName(QString::fromLatin1(c.Field));
    // A field can be emptied only while the record is being edited. Otherwise a default text may
    // remain, and the yes queued below lets the template replace it.
    if (h.IsEditing())
      text.Clear();
    Picked = Variant(1);
    Answers = {true}; // a default text already there is replaced
    QTest::keyClick(c.Memo, Qt::Key_F2);
    ASSERT_EQ(Calls.size(), 1);
    EXPECT_EQ(Calls[0].Form, c.Form);
    // True inside the call and false for both flags after it: the preset must not leak into the
    // next picker, whichever of the two texts that is for.
    EXPECT_TRUE(Calls[0].BTSzamla);
    EXPECT_FALSE(Tdm_FOOTER::NextBTSzamla);
    EXPECT_FALSE(Tdm_MEGJEGYZES::NextBTSzamla);
    EXPECT_EQ(text.AsString(), QString::fromUtf8(c.Text));

    // Put to 0 first so that the 1 expected below can come only from the delete button, not from
    // the picker or the previous pass.
    h.FieldByName(QStringLiteral("EGYEDI_CANDF")).SetAsInteger(0);
    c.Torol->click();
    EXPECT_TRUE(text.IsNull() || text.AsString().isEmpty());
    EXPECT_EQ(h.FieldByName(QStringLiteral("EGYEDI_CANDF")).AsInteger(), 1);
  }
  // Saved and read back so (the dialog's transaction is still open).
  M->PostSzamla(false, false);
  EXPECT_TRUE(h.FieldByName(QStringLiteral("MEGJEGYZES")).AsString().isEmpty());
  EXPECT_TRUE(h.FieldByName(QStringLiteral("FOOTER")).AsString().isEmpty());
  EXPECT_EQ(h.FieldByName(QStringLiteral("EGYEDI_CANDF")).AsInteger(), 1);
  Leave(*d);
}

TEST_F(SzamlaValasztok, DealPickerWritesTheDeal)
{
  Controller->ExecSQL(QStringLiteral("insert into UGYLETEK (UGYLET_ID, CEG_ID, UGYLETSZAM, MEGNEVEZES) values "
                                     "(31, %1, 'U-31', 'Tavaszi akció')")
                          .arg(FirmID));
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Dialog();
  zef::TzefDataSet &h = *M->uds_Szamla();
  Picked = Variant::Null();
  QTest::keyClick(d->lcb_Ugylet, Qt::Key_F2);
  EXPECT_TRUE(h.FieldByName(QStringLiteral("UGYLET_ID")).IsNull());
  Picked = Variant(31);
  d->btn_UGYLET->click();
  ASSERT_EQ(Calls.size(), 2);
  EXPECT_EQ(Calls[1].Form, TKnowSelectorForm::ksfUgyletek);
  // The cancelled F2 was Calls[0] and left the field null, so the second picker has nothing to
  // start on either.
  EXPECT_TRUE(Calls[1].Default.IsNull());
  EXPECT_EQ(h.FieldByName(QStringLiteral("UGYLET_ID")).AsInteger(), 31);
  // The next picker starts on the deal chosen.
  Picked = Variant::Null();
  d->btn_UGYLET->click();
  EXPECT_EQ(Calls[2].Default.AsInteger(), 31);
  EXPECT_EQ(h.FieldByName(QStringLiteral("UGYLET_ID")).AsInteger(), 31);
  Leave(*d);
}

TEST_F(SzamlaValasztok, NewCurrencyTakesTheRateOfTheFirmsDayAndTheButtonRefreshesIt)
{
  AddCurrencies();
  QList<std::pair<int, QDate>> asked;
  // Captured by reference below, so changing it changes the next answer without installing a new
  // hook.
  Variant rate(Currency(400));
  Tfrm_SZAMLAMOD::ArfolyamLekeres() = [&](int APenznem, zef::TDateTime ADatum) {
    asked << std::pair{APenznem, ADatum.ToQDate()};
    return rate;
  };
  for (const TChangeRatedate mode : {TChangeRatedate::rdKelte, TChangeRatedate::rdTeljeites}) {
    SCOPED_TRACE(static_cast<int>(mode));
    TFirmConfig::Instance().ChangeRateDate = mode;
    asked.clear();
    rate = Variant(Currency(400));
    std::unique_ptr<Tfrm_SZAMLAMOD> d = Dialog();
    zef::TzefDataSet &h = *M->uds_Szamla();
    h.Edit();
    const QDate kelte = h.FieldByName(QStringLiteral("SZ_KELTE")).AsDateTime().ToQDate();
    // Three days apart, the two dates show which one was asked for: with an issue date of the
    // 10th, rdKelte must ask for the 10th and rdTeljeites for the 7th.
    h.FieldByName(QStringLiteral("SZ_TELJIDO")).SetAsDateTime(zef::TDateTime::FromQDate(kelte.addDays(-3)));
    EXPECT_FALSE(d->ce_ARFOLYAM->isEnabled());
    h.FieldByName(QStringLiteral("PENZNEM_ID")).SetAsInteger(2);
    // Setting the field from code is not a choice made in the list, so the handler of such a
    // choice is called by hand.
    d->cb_PENZNEM->OnChosen(d->cb_PENZNEM->currentIndex());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].first, 2);
    EXPECT_EQ(asked[0].second, mode == TChangeRatedate::rdKelte ? kelte : kelte.addDays(-3));
    EXPECT_EQ(h.FieldByName(QStringLiteral("ARFOLYAM")).AsCurrency(), Currency(400));
    EXPECT_TRUE(h.FieldByName(QStringLiteral("ARFOLYAM")).Required);
    EXPECT_TRUE(d->ce_ARFOLYAM->isEnabled());

    // A rate stored since: the button takes it; a day without a rate gives 1.
    rate = Variant(Currency(410));
    d->btn_ARFOLYAM->click();
    EXPECT_EQ(h.FieldByName(QStringLiteral("ARFOLYAM")).AsCurrency(), Currency(410));
    rate = Variant::Null();
    d->btn_ARFOLYAM->click();
    EXPECT_EQ(h.FieldByName(QStringLiteral("ARFOLYAM")).AsCurrency(), Currency(1));

    // Back to forint: rate 1, no longer required nor editable.
    h.FieldByName(QStringLiteral("PENZNEM_ID")).SetAsInteger(1);
    d->cb_PENZNEM->OnChosen(d->cb_PENZNEM->currentIndex());
    EXPECT_EQ(h.FieldByName(QStringLiteral("ARFOLYAM")).AsCurrency(), Currency(1));
    EXPECT_FALSE(h.FieldByName(QStringLiteral("ARFOLYAM")).Required);
    EXPECT_FALSE(d->ce_ARFOLYAM->isEnabled());
    Leave(*d);
  }
}

TEST_F(SzamlaValasztok, BankAccountOfAnotherCurrencySwitchesTheInvoiceOnce)
{
  AddCurrencies();
  // The numbered arguments fill the lowest markers left: key and firm go to %1 and %2, the
  // two-string call to %3 and %4, then the default flag and the currency. That gives account 61,
  // default, in currency 1, and account 63, not default, in currency 2.
  const QString ins = QStringLiteral("insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANK, BANKSZAMLASZAM_GIRO, "
                                     "MEGNEVEZES, D_EFAULT, PENZNEM_ID, TELEPHELY_ID) values (%1, %2, 'Bank', '%3', '%4', "
                                     "%5, %6, null)");
  Controller->ExecSQL(ins.arg(61).arg(FirmID).arg(QStringLiteral("11111111-22222222"), QStringLiteral("Forint")).arg(1).arg(1));
  Controller->ExecSQL(ins.arg(63).arg(FirmID).arg(QStringLiteral("11111111-44444444"), QStringLiteral("Euró")).arg(0).arg(2));
  Tfrm_SZAMLAMOD::ArfolyamLekeres() = [](int, zef::TDateTime) { return Variant(Currency(400)); };
  // Both switches below depend on this setting, so the test stops here if it is off.
  ASSERT_TRUE(TFirmConfig::Instance().DetectBankSarvoFromCurrency);
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Dialog();
  zef::TzefDataSet &h = *M->uds_Szamla();
  h.Edit();
  h.FieldByName(QStringLiteral("CEGBANKSZAMLA_ID")).SetAsInteger(63);
  Messages.clear();
  d->lcb_BANKSZAMLASZAM->OnChosen(d->lcb_BANKSZAMLASZAM->currentIndex());
  EXPECT_EQ(h.FieldByName(QStringLiteral("PENZNEM_ID")).AsInteger(), 2);
  EXPECT_EQ(h.FieldByName(QStringLiteral("ARFOLYAM")).AsCurrency(), Currency(400));
  // The new currency must not in turn pick an account: 63 stays, and the single message below
  // shows that only one switch took place.
  EXPECT_EQ(h.FieldByName(QStringLiteral("CEGBANKSZAMLA_ID")).AsInteger(), 63);
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Deviza módosítás!|Deviza a bankszámlaszámnál megadott devizára módosítva.")});
  EXPECT_TRUE(TFirmConfig::Instance().DetectBankSarvoFromCurrency);

  // The other way round: a forint invoice on the euro account gets the forint account.
  Messages.clear();
  h.FieldByName(QStringLiteral("PENZNEM_ID")).SetAsInteger(1);
  d->cb_PENZNEM->OnChosen(d->cb_PENZNEM->currentIndex());
  // Currency 1 does not fit account 63, so the account kept in that currency, 61, takes its place.
  EXPECT_EQ(h.FieldByName(QStringLiteral("CEGBANKSZAMLA_ID")).AsInteger(), 61);
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Bankszámla módosítás!|Deviza alapján a bankszámlaszám automatikusan módosítva")});
  Leave(*d);
}

TEST_F(SzamlaValasztok, EuVatNumberButtonAsksTheCheckService)
{
  auto old = Tdm_DataCommon::EUVatCheck;
  QStringList asked;
  Tdm_DataCommon::EUVatCheck = [&](const QString &ACountry, const QString &ANumber) {
    asked << ACountry + QLatin1Char('|') + ANumber;
    TEUVatCheckAnswer a;
    a.Valid = true;
    a.Name = QStringLiteral("VEVO KFT");
    return a;
  };
  // Stored before the dialog is made, so the new invoice's partner already has it. The check gets
  // it in two parts, country "HU" and number "12345676".
  Exec("update PARTNEREK set EUADOSZAM = 'HU12345676' where PARTNER_ID = 900");
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Dialog();
  QString shown;
  // Registered before the key press, because a modal dialog holds up keyClick until it is closed.
  // The handler collects the text of every label, so the name may stand in any of them.
  orvena::test::onModal([&](QDialog *ADialog) {
    for (QLabel *l : ADialog->findChildren<QLabel *>())
      shown += l->text();
    ADialog->accept();
  });
  QTest::keyClick(d->ed_EUADOSZAM, Qt::Key_F2);
  // The replacement refers to the local list of calls, so the old check goes back before that list
  // ends.
  Tdm_DataCommon::EUVatCheck = old;
  EXPECT_EQ(asked, QStringList{QStringLiteral("HU|12345676")});
  EXPECT_TRUE(shown.contains(QStringLiteral("VEVO KFT"))) << shown.toStdString();
  Leave(*d);
}

} // namespace
