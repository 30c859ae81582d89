#pragma once
// The invoice data module: headers, items and settlements of one kind of invoice, the
// rules that pull fields along while a header or an item is edited, and the closing.
// Every window that shows invoices makes its own instance. Multi-row work (closing, rate,
// type and discount changes) runs as database procedures; line amounts are computed here
// with the one rounding routine, and the database keeps the header totals as their sums.
#include "szamladialogs.h"
#include "szamlaprintjob.h"
#include "szamlatypes.h"

#include "registers/firms/bizonylatszovegek.h"
#include "registers/money/rate.h"
#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <QList>
#include <QObject>
#include <functional>
#include <map>
#include <memory>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
class TzefFiredacQuery;
class TzefDataSet;
class TzefDataSource;
class TzefFieldChange;
class TzefMemTable;
} // namespace zef
class TKeszletkezeles;

// The one-shot creation record: filled just before a module is made, copied and reset by it.
struct TSzamlaCreateParams
{
  TSzamlaClass SzamlaClass = TSzamlaClass::scSzamla;
  bool Bejovo = false;
  bool SzamlazasTiltva = false;
  int PartnerID = 0;
  int PenznemID = 0;
  bool Kiegyenlitetlen = false;
  bool Kiegyenlitetlen_OR_KP = false;
  bool KimenoHPhoz = false;
  bool BejovoHPhoz = false;
  int ElolegSzamlaTipusID = 0;
  TTreeBool Szamla_Lezarva = TTreeBool::tbNotUsed;
  zef::TDateTime KamatFizhat = zef::TDateTime(-700000);
  bool KamatHoz = false;
  bool ProformaToSzamla = false;
};
extern TSzamlaCreateParams SzamlaCreateParams;

// What the price of a new outgoing line is asked with.
struct TSzamlaArKeres
{
  zef::TzefDatabaseController *Controller = nullptr;
  zef::TzefTransaction *Transaction = nullptr;
  zef::Variant PartnerID, TermekID;
  zef::TDateTime Datum;
  zef::Currency Mennyiseg;
  int PenznemID = 1;
  zef::Currency Arfolyam;
  int Tizedes = 2;
};

class Tdm_SZAMLA : public QObject
{
  Q_OBJECT
public:
  // AController null: the main connection.
  explicit Tdm_SZAMLA(zef::TzefDatabaseController *AController = nullptr, QObject *AOwner = nullptr);
  ~Tdm_SZAMLA() override;

  zef::TzefTransaction *tr_SZAMLA() const { return FTrSzamla.get(); }
  zef::TzefTransaction *tr_WAIT() const { return FTrWait.get(); }
  zef::TzefFiredacQuery *uds_Szamla() const { return FSzamla.get(); }
  zef::TzefFiredacQuery *uds_TETELEK() const { return FTetelek.get(); }
  zef::TzefFiredacQuery *uds_KIEGYENLITESEK() const { return FKiegyenlitesek.get(); }
  // VAT rates valid during the invoice's fulfilment, home country first.
  zef::TzefFiredacQuery *uds_AFAKULCS() const { return FAfakulcs.get(); }
  zef::TzefDataSource *ds_SZAMLA = nullptr;
  zef::TzefDataSource *ds_TETELEK = nullptr;
  zef::TzefDataSource *ds_KIEGYENLITESEK = nullptr;

  // Creation parameters.
  TSzamlaClass SzamlaClass = TSzamlaClass::scSzamla;
  bool Bejovo = false;
  bool SzamlazasTiltva = false;
  int PartnerID = 0, PenznemID = 0;
  bool Kiegyenlitetlen = false, Kiegyenlitetlen_OR_KP = false, KimenoHPhoz = false, BejovoHPhoz = false;
  int ElolegSzamlaTipusID = 0;
  TTreeBool Szamla_Lezarva = TTreeBool::tbNotUsed;
  bool ProformaToSzamla = false;

  // State consumed by the next new invoice or item.
  bool Eloleg = false;
  int ElolegSzamlaID = 0;
  zef::Variant AutoTermekID;
  int LASTTERMEK_ID = -1, LASTTERMEKCSOP_ID = 0;
  bool Szolgaltatas = false;
  bool Akcio_Visible = false;
  bool FixSzlaAr = false, Szamol_SzlaAr = false;
  zef::Currency TermekTorzsAr;
  bool PartnerIDChanged = false;
  // Which tax number of the partner reverse charge requires (the EU one on EU-exempt invoices).
  bool FadEuRequired = false, FadAdoszamRequired = false;
  TCommentAndFooterDataFlags CAndFDataFags;
  bool CAndFDataChange = false;
  TKeszletkezeles *Keszletkezeles() const { return FKeszletkezeles.get(); }

  // The user's answers and messages.
  TSzamlaDialogs Dialogs = TSzamlaDialogs::Default();
  // The owning list's change event, sent inside the closing transaction (none: not sent).
  std::function<void(zef::TzefTransaction *)> SendOuterEvent;
  // Events after a commit ("KESZLETEK" after a closing); none: not sent.
  std::function<void(const QString &)> SendEvent;
  // Printing and the petty-cash voucher of a closed invoice. Print starts as the direct print
  // of the invoice (PrintSzamla); unset, closing prints nothing. While MakePenztarbizonylat
  // is unset closing makes no voucher.
  std::function<void(int ASzamlaID, const QString &AReport, TPPrinterParams)> Print;
  std::function<bool(int ASzamlaID, QString &OMessage, TPPrinterParams)> MakePenztarbizonylat;
  // The partner data check of closing; unset, the partner validator over the invoice's
  // partner and address versions.
  std::function<bool(Tdm_SZAMLA &, QString &OMessage)> PartnerCheck;
  // Today, for the date checks (the system date unless a caller sets another).
  std::function<zef::TDateTime()> Today;
  // Whether the online-invoice sender also reports invoices recorded afterwards; a new
  // module takes the online-invoice settings' value when that subsystem is present.
  bool SendUtolagos = SendUtolagosDefault() ? SendUtolagosDefault()() : false;
  static std::function<bool()> &SendUtolagosDefault();

  // Price of a new outgoing line. The product pricing sets this; the default reads the
  // product's list price.
  static std::function<zef::Currency(const TSzamlaArKeres &)> &GetAr();

  void Open();
  // Posts the header when it is edited (an edit with nothing changed is left without a
  // write); re-reads it; commits tr_SZAMLA when asked.
  void PostSzamla(bool ACommit, bool AKeszletezes);
  void PostTetel();
  // Commits tr_SZAMLA (retaining); does nothing while DeferCommit is set, unless forced.
  void Commit(bool AForce = false);
  // Set while an edit dialog holds the invoice: the module's own commits wait, so leaving
  // the dialog without saving rolls back everything done since it opened (or since the
  // dialog last committed on purpose).
  bool DeferCommit = false;
  // The invoice's secretary mode: a closed invoice stays editable in the dialogs.
  bool IsSecreter = false;
  zef::TzefDatabaseController *Controller() const { return FController; }
  // A session variable of this module's connection, set inside tr_SZAMLA.
  void SetSessionContext(const QString &AName, const zef::Variant &AValue);
  // Rolls tr_SZAMLA back (retaining) and shows the rows as the database holds them again:
  // a header first inserted in the transaction leaves the data set.
  void RollbackSzamla(bool AInserted);

  // Derived header values.
  int KiegyenlitvePercent() const;
  zef::Currency KedvezmenyFull() const;
  int TetelTizedes() const;

  // Header rules.
  // A partner's defaults onto the header (payment method, discount, currency, addresses,
  // bank account, named discounts). The credit-limit question joins with the partner
  // balances of the ledger.
  void ReloadPartnerData(const zef::Variant &APARTNER_ID);
  // The window the offered VAT rates must touch: the fulfilment day, or the part of the
  // accounting period up to it.
  static std::pair<zef::TDateTime, zef::TDateTime> AfaKulcsIdoszak(bool AHatarozott, zef::TDateTime ATeljido,
                                                                  const zef::Variant &AIdoszakTol,
                                                                  const zef::Variant &AIdoszakIg);
  // Reopens the VAT-rate list for the current header (reverse charge on a normal invoice:
  // home-country rates other than export).
  void RefreshAfaKulcsok();
  // Fixed-period settlement: whether the fulfilment date follows the payment deadline, and
  // that rule applied to the edited header.
  bool TeljidoKovetiFizhatot() const;
  void SyncTeljidoWithFizhat();
  // The firm bank account of the invoice currency (after the user changed the currency).
  void AdjustBankszamlaToDevizanem();
  void SetFizetesiHatTeljido();
  void SetSzamlaTipus(bool AOnlySzTipusChange);
  void SetFADRequireds();
  void SetCommentAndFooter();
  void ChangeArfolyam(const zef::Variant &AOld, const zef::Variant &ANew);
  // Item rules.
  void RecalcSzamlaKedvezmeny();
  void LoadPartnerKedvezmenyek(const zef::Variant &APID, const zef::Variant &ASZAMLAID);
  void LoadFizModKedvezmeny(int AFIZMODID);
  // Every own line's amounts again from its list price, discounts, quantity and rate.
  // AFejFrissitve: the caller has just re-read the header.
  void RecalcTetelek(bool AFejFrissitve = false);

  // Closing.
  bool SzamlaLezar();
  TSzamlaCloseResult SzamlaLezar(QString &OInvoiceInfo, QString &OMessage, TPPrinterParams PPrinterParams);
  QString GetCloseQuestion();
  QString GetSzamlaAzonosito() const;

  // Printing. Every print goes to ReportManager (the report manager's direct print; a test
  // puts in its own). The closing's Print hook is the direct print of the closed invoice.
  static std::function<void(const TSzamlaPrintJob &)> &ReportManager();
  // The general print: the invoice report (ASzamla) or its delivery-note variant.
  void PrintSzamla(bool AHiteles, bool ASzamla, int ASZAMLA_ID, bool APreview, bool AORiginal, const QString &AReport,
                   const QString &ACaption, bool AFloating, TPPrinterParams PPrinterParams);
  // Preview of the current invoice.
  void PrintPreview(bool AHiteles, bool AFloating);
  // Direct print of the current invoice.
  void PrintDirect(TPPrinterParams PPrinterParams);
  TSzamlaPrintJob PrintJob(bool AHiteles, bool ASzamla, int ASZAMLA_ID, bool APreview, bool AORiginal,
                           const QString &AReport, const QString &ACaption, bool AFloating,
                           TPPrinterParams PPrinterParams) const;
  // The invoice printer of this kind (the pro-forma printer for a pro-forma instance), from
  // the user's settings when the user overrides it, else from the installation's.
  void GetPrinterData(QString &APrinter, int &APld, bool &AShowDialog) const;
  QString GetPrintName() const;
  QString GetSzamlaFormatum() const;
  // How many times step 2a may start the closing again before it gives up.
  static constexpr int MaxBizonylattombUjrakezdes = 3;
  static constexpr int MaxLezarasKiserlet = 3;

  // ---- Line rules: units, the product's price list, item-post errors, the largest discount,
  // stock checks.
  // The multiplier of the current line's unit to the product's base unit.
  zef::Currency MeegysSzorzo = zef::Currency(1);
  bool IsTetelMaxKedvezmenyCalc = false;
  zef::Currency TetelMaxKedvezmeny;
  // The current product's price list for the invoice's partner (TIPUS 0 is the list price),
  // with AR: the price in the invoice currency.
  zef::TzefMemTable *uds_TERMEKARAK() const { return FTermekArak.get(); }
  void CalcMennyisegAlap();
  // The units the current line may take: its product's own (none listed for a service or a
  // line without product, which may take any), and its base quantity as the dialog shows it
  // ("0,.####" and the base unit's short name).
  QList<zef::Variant> TetelMeegysegek();
  // The invoice takes the latest version of its address (F3 in the dialog) and of the firm's
  // bank account (F5).
  void RefreshPcimValtozat();
  void RefreshCegBankszamlaValtozat();
  QString MennyisegAlapSzoveg() const;
  void LoadTermekArak(const zef::Variant &ATermekID, const zef::Variant &APartnerID, const zef::Variant &AMennyiseg,
                      const zef::Variant &ADatum);
  // The price of a price-list row in the invoice currency: ASzamlaArfolyam is the invoice's
  // rate, ACegPenznemArfolyam the register's rate of the firm's currency (six decimals).
  static zef::Currency TermekArSzamlaPenznemben(zef::Currency AFogyar, const zef::Variant &AFogyar2, int ASzamlaPenznem,
                                               zef::Currency ASzamlaArfolyam, int ACegPenznem, int ACegPenznem2,
                                               TRate ACegPenznemArfolyam);
  void Calc_TetelMaxKedvezmeny();
  // The item post with its error rules: a vanished header and repeated lock conflicts end
  // with a message and a silent abort (the row stays in edit); a lock conflict is retried at
  // once up to MaxTetelZarolasUjra times. Windows post items through this.
  void TetelPost();
  static constexpr int MaxTetelZarolasUjra = 100;
  // The key of the line saved last through the list: a line appended there gets its key
  // from the insert that saves it, and the list read again after it may stand elsewhere.
  zef::Variant MentettTetel() const { return FPostTetelID; }
  int TetelZarolasUjra() const { return FTetelRetry; }
  // Off only while the module posts an item itself.
  bool TetelKeszletEllenorzes = true;
  // Stock may be booked for this invoice: it has no pro-forma, or its pro-forma has no own
  // lines that came from delivery notes.
  bool KeszletezhetoProforma();
  // The free-stock warning after an outgoing line with stock handling was saved (product,
  // warehouse); by default the common data module's check in tr_SZAMLA.
  std::function<void(int ATermekID, int ARaktarID)> CheckKeszlet;

  // ---- Printing: the customs-tariff summary, the report-mode print, layouts and languages.
  // The current invoice in any report mode (exports and e-mail): the invoice or its
  // delivery-note variant, with the customs-tariff summary when asked and the invoice has
  // classified lines; one copy each, no printer, no dialog.
  void PrintReport(bool IsHiteles, bool IsSzamla, zef::report::TReportMode AReportMode, bool DutyTariff_IfExists,
                   const QString &AReportCaption);
  TSzamlaPrintJob ReportJob(bool IsHiteles, bool IsSzamla, zef::report::TReportMode AReportMode,
                            bool DutyTariff_IfExists, const QString &AReportCaption) const;
  // Own lines of the invoice with a classification code (customs tariff or service code).
  int VtszCount(int ASZAMLA_ID) const;
  // The petty-cash printer, from the user's settings when the user overrides it.
  void GetPrinterData_HP(QString &APrinter, int &APld, bool &AShowDialog) const;
  // The firm's layout and languages of an invoice type onto the current invoice.
  void SetSzamlaFormatumFromParam(int ASzamlaTipus);
  // The database brings the invoice's stored lines in line with its layout and languages.
  void ForamtumChange(bool APostAndEdit);
  // Copies of the customs-tariff summary a print of the invoice adds (0: none).
  int VtszPeldany(int ASZAMLA_ID) const;

  // ---- Storno, correction, copy and conversions (dm_szamla_muveletek.cpp). Each is one
  // database procedure; the new invoice becomes the current row when the list shows it.
  // Cancels the current closed invoice: the storno is closed with its own number, printed
  // (not for a pro-forma instance) and, when the original was paid through a petty-cash
  // voucher made from it, gets its own voucher.
  void Sztorno(const QString &AOka);
  // An open correction invoice of the current invoice; its id in AHelyesbitoID.
  void Helyesbitoszamla(int &AHelyesbitoID);
  // An open copy of the current invoice in the firm's year; true when it became current.
  bool CopySzamla(bool AConvertDate);
  // An open invoice of a pro-forma in tr_WAIT (the caller starts and commits it).
  int SzamlaFromProforma(int AProforma_ID, bool AConvertDate);
  // The open quantities of a closed stock document onto the invoice ASzamla_ID (below 1:
  // a new invoice, or a pro-forma when AProforma) in tr_WAIT (the caller starts and
  // commits it); the invoice's id.
  int SzamlaFromSzallito(int ASzamla_ID, int ASzallito_ID, bool AProforma);
  // The invoice SzamlaFromSzallito wrote, brought into the list alone (a list of a year's
  // invoices is not read again for it) and made current, its lines' VAT keys for its type
  // and their texts for its format set as before its dialog opens; false when it is not there.
  bool SzallitoSzamlaMutat(int ASzamla_ID);
  // The partner's credit-limit question of a copy; unset: the common data module's.
  std::function<bool(int APartnerID)> HitelKeret;
  // Duplicate numbers: an outgoing invoice recorded afterwards, an incoming one per partner.
  bool CheckUtolagosSzamlaSzam();
  bool UtolagosSzamlaExists(const zef::Variant &ASzamlaID, const QString &ASzamlaSzam);
  bool SzamlaszamExists(int APID, const zef::Variant &ASZID, const QString &ASzamlaszam);
  // The record year: follows the issue date for invoices recorded afterwards and for
  // incoming invoices that are not self-billed.
  bool IsSzamlaYearModify() const;
  static bool IsSzamlaYearModify(bool AUtolagos, bool AOnszamla, int AIrany);
  // An incoming invoice whose dates span several years asks which year it belongs to.
  void CheckBejovoSzamlaYear();
  // The distinct years of the issue date, deadline and fulfilment, in that order.
  static QList<int> BejovoSzamlaEvek(const zef::Variant &AKelte, const zef::Variant &AFizhat,
                                     const zef::Variant &ATeljido);
  // The year dialog: the years offered, the first preselected; the chosen year, or 0 for
  // a cancel. Unset: the task dialog "Bejővő számla év meghatározás".
  std::function<int(const QList<int> &AEvek)> EvValasztas;
  // The online-invoice parameter warning, empty when the firm's parameters are complete or
  // the current invoice is not queued.
  QString NavParameterFigyelmeztetes() const;

private:
  // With AReszletTablak: a detail list of the header over those tables.
  std::unique_ptr<zef::TzefFiredacQuery> MakeQuery(const char *AName, const QString &ASQL, const char *AKey,
                                                   const QStringList &AReszletTablak = {}) const;
  std::unique_ptr<zef::TzefFiredacQuery> MakeQuery(std::unique_ptr<zef::TzefFiredacQuery> AQuery, const QString &ASQL,
                                                   const char *AKey) const;
  // Whether the current header stands as stored: inserted in the open tr_SZAMLA (no other
  // transaction can change or delete it) and read back alone after this connection's last
  // write. What other workstations change in the registers its joined columns show (the
  // partner's name, say) shows at its next read.
  bool FejOlvasva() const;
  // AUjraolvas false: the caller reads the header again itself right after.
  void PostSzamla(bool ACommit, bool AKeszletezes, bool AUjraolvas);
  // Whether tr_SZAMLA may hold changes of this connection not yet committed.
  bool Rogzitetlen() const;
  // Whether the closing procedure's work stands in the wait transaction: the invoice reads
  // back closed, with the number the procedure answered, and one numbered from its block
  // has a number and a serial. ORow: the header list's row as read there.
  bool LezarasMegtortent(const zef::Variant &AID, const zef::Variant &ASzam, std::unique_ptr<zef::TzefDataSet> &ORow);
  int64_t FIrasLezarva = -1; // the connection's write count at tr_SZAMLA's last commit or rollback
  void BuildSzamla();
  void BuildTetelek();
  void BuildKiegyenlitesek();
  void NewSzamla(zef::TzefDataSet &ADS);
  void NewTetel(zef::TzefDataSet &ADS);
  void NewKiegyenlites(zef::TzefDataSet &ADS);
  void CheckKiegyenlites(zef::TzefDataSet &ADS);
  void CheckTetel(zef::TzefDataSet &ADS);
  void OnSzamlaField(const QString &AField, const zef::Variant &AOld, const zef::Variant &ANew);
  void OnTetelField(const QString &AField, const zef::Variant &AOld, const zef::Variant &ANew);
  void OnKiegyenlitesField(const QString &AField, const zef::Variant &AOld, const zef::Variant &ANew);
  void CalcTetelSzlaAr();
  void CalcTetelNetto();
  void CalcTetelAFA();
  void CalcTetelBrutto();
  void TypedPrice();
  void ElolegLevonas(const zef::Variant &AElolegID);
  void TermekRule(const zef::Variant &ATermekID);
  TSzamlaCloseResult Lezaras(QString &OInvoiceInfo, QString &OMessage, TPPrinterParams PPrinterParams, int AUjra);
  bool IsKP() const;
  bool PartnerValid(QString &OMessage);
  zef::TDateTime Ma() const;
  void EditSzamla();
  // The next key of a generator, read in tr_SZAMLA.
  int NextID(const char *AGenerator) const;
  // "Szamla\fizmodkp_sel" of a payment method (cash flag, deadline days, discount), read
  // once while one header is edited: the cache is emptied by a new header, the header going
  // into edit, a partner change and the closing.
  struct TFizmodAdat
  {
    bool Van = false; // the method exists
    zef::Variant KP = zef::Variant::Null(), Kedvezmeny = zef::Variant::Null();
    bool Keszpenzes = false;
    int Fizhat = 0;
  };
  const TFizmodAdat &Fizmod(const zef::Variant &AFizmodID) const;
  mutable std::map<int, TFizmodAdat> FFizmodok;
  // The partner's named discounts onto the invoice and, with ATetelek, the lines priced again.
  void PartnerKedvezmenyekSzamlara(bool ATetelek);

  // Named statements run on this module's connection, with the shared firm parameters.
  zef::Variant NamedValue(const QString &AName, const QString &AField, const QStringList &ANames,
                          const QList<zef::Variant> &AValues, zef::TzefTransaction *ATr = nullptr) const;
  std::unique_ptr<zef::TzefDataSet> NamedRows(const QString &AName, const QStringList &ANames,
                                              const QList<zef::Variant> &AValues,
                                              zef::TzefTransaction *ATr = nullptr) const;

  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> FTrSzamla, FTrWait;
  std::unique_ptr<zef::TzefFiredacQuery> FSzamla, FTetelek, FKiegyenlitesek, FAfakulcs;
  std::unique_ptr<zef::TzefFieldChange> fc_SZAMLA, fc_TETELEK, fc_KIEGYENLITES;
  std::unique_ptr<TKeszletkezeles> FKeszletkezeles;
  std::unique_ptr<zef::TzefMemTable> FTermekArak;
  void TetelPostUtan();
  zef::Variant FPostTetelID; // the line being saved
  zef::Variant FFejBeszurva; // the header inserted in the open tr_SZAMLA
  zef::Variant FFejOlvasva;  // the header last read back alone, at the write count FFejOlvasvaIras
  int64_t FFejOlvasvaIras = -1;
  void FillVariables(TSzamlaPrintJob &AJob, int ASZAMLA_ID, int APld, bool AORiginal, bool AHiteles) const;
  int FKiegyenlitesIrany = 0;
  int FTetelRetry = 0;
  int FNewRecord = 0;
  zef::Variant FArfolyamElotte; // the rate a typed rate below 1 replaced
  int FValasztottEv = 0;        // the record year the user chose for the current incoming invoice
};

extern QObject *dm_SZAMLA;
