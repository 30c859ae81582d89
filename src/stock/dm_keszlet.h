#pragma once
// The stock data module: headers and lines of one kind of stock document, the defaults of
// a new document and line, the line arithmetic and the closing, copying, converting and
// printing of documents. Every list window makes its own instance; the kind is chosen
// before the instance is made (NextFilter_SzallevClass). Numbering, stock movements,
// reservation and totals are the database's (SP_SZALLITOLEZAR and the stock triggers).
#include "keszlettypes.h"

#include "invoicing/invoices/szamladialogs.h"
#include "registers/firms/bizonylatszovegek.h"
#include "invoicing/invoices/szamlaprintjob.h"
#include "reports/defaultreportfunctions.h"
#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <QObject>
#include <functional>
#include <memory>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
class TzefFiredacQuery;
class TzefDataSet;
class TzefFieldChange;
class TzefDataSource;
class TzefuiDataSegments;
} // namespace zef
class TKeszletkezeles;

// Read once by the next instance and reset by it.
extern TSzallevClass NextFilter_SzallevClass;
extern bool NextFilter_LezartBizonylatok, NextFilter_Felhasznalhato, NextFilter_ArajanlatElfogadva;
extern int NextFilter_PartnerID;
void ResetNextFilters();

// A print of a stock document as the report manager takes it (the invoice print's shape).
using TKeszletPrintJob = TSzamlaPrintJob;

class Tdm_KESZLET : public QObject
{
  Q_OBJECT
public:
  explicit Tdm_KESZLET(zef::TzefDatabaseController *AController = nullptr, QObject *AOwner = nullptr);
  ~Tdm_KESZLET() override;

  TSzallevClass Filter_SzallevClass() const { return FClass; }
  const TSzallevKind &Kind() const { return SzallevKind(FClass); }
  bool Filter_LezartBizonylatok() const { return FLezart; }
  bool Filter_Felhasznalhato() const { return FFelhasznalhato; }
  bool Filter_ArajanlatElfogadva() const { return FElfogadva; }
  int Filter_PartnerID() const { return FPartnerID; }
  // The documents of one partner only (0: of every partner); the list is reopened.
  void SetFilter_PartnerID(int APartnerID);
  bool Deleted() const;
  void SetDeleted(bool ADeleted);

  zef::TzefTransaction *tr_SZALLITOLEVEL() const { return FTr.get(); }
  zef::TzefTransaction *tr_WAIT() const { return FTrWait.get(); }
  zef::TzefTransaction *tr_WIZARD() const { return FTrWizard.get(); }
  zef::TzefFiredacQuery *uds_SzallitoLevel() const { return FFej.get(); }
  zef::TzefFiredacQuery *uds_TETELEK() const { return FTetelek.get(); }
  // The sources the list window's segments and the dialogs bind to.
  zef::TzefDataSource *ds_SZALLITOLEVEL = nullptr;
  zef::TzefDataSource *ds_TETELEK = nullptr;
  // The owning list window's segments: the document dialog reaches the line segment
  // ("SZALLITOTETELEK") through them.
  zef::TzefuiDataSegments *DataSegments = nullptr;
  // The lines' texts again for the document's print format and languages
  // (SP_CHANGE_SZL_FORMATUM); with APostAndEdit the header is posted first and edited after.
  void ForamtumChange(bool APostAndEdit);
  // The VAT keys offered for the lines: valid on the document date; with reverse charge
  // only the home country's, without the export key.
  zef::TzefFiredacQuery *uds_AFAKULCS() const { return FAfakulcs.get(); }
  void RefreshAfaKulcsok();
  // The KESZLETEK row (free and reserved stock) of the current line's product and
  // warehouse, read again by RefreshKeszlet.
  zef::TzefFiredacQuery *qry_KESZLET() const { return FKeszlet.get(); }
  void RefreshKeszlet();
  TKeszletkezeles *Keszletkezeles() const { return FKeszletkezeles.get(); }
  zef::TzefDatabaseController *Controller() const { return FController; }

  // The two delete statements of the list window: an open document is removed, a closed
  // one marked deleted (which reverses its stock movements in the database).
  static const char *DeleteOpenSQL() { return "delete from SZALLITOLEVELEK where SZALLITOLEVEL_ID = :SZALLITOLEVEL_ID"; }
  static const char *DeleteClosedSQL()
  {
    return "update SZALLITOLEVELEK set TOROLT = 1 where SZALLITOLEVEL_ID = :SZALLITOLEVEL_ID";
  }

  bool Modified = false;
  int LASTTERMEK_ID = -1, LASTTERMEKCSOP_ID = 0;
  zef::Variant AutoTermekID;
  // Whether a line may be added to the current document now (the owning list's rule);
  // unset: always.
  std::function<bool()> TetelFelveheto;
  bool Akcio_Visible = false;
  bool FixSzlaAr = false, Szamol_SzlaAr = false;
  zef::Currency TermekTorzsAr;
  zef::Currency MeegysSzorzo = zef::Currency(1);
  TSzamlaDialogs Dialogs = TSzamlaDialogs::Default();

  void Open();
  QString GetBizonylatCaption() const;
  int TetelTizedes() const;
  // The header's minimum-order flag: null while the minimum order value is 0 as a whole
  // number, 2 when the net total reaches it, else 1.
  static zef::Variant MinRendFlag(const zef::Variant &AMinRendelesErtek, zef::Currency ANetto);
  zef::Currency KedvezmenyFull() const;
  // Posts the header when it is edited, re-reads it, commits when asked, and edits it again.
  void PostSzallitolevel(bool ACommit);
  // Saving a line through APost: when the document's header is gone meanwhile (another
  // user deleted it), the user is told so and the save is given up (false); other errors
  // reach the caller.
  bool TetelMentes(const std::function<bool()> &APost);
  void PostTetel();

  // Header rules.
  // The flags that choose the default comment and footer (a new delivery note: cash).
  TCommentAndFooterDataFlags CAndFDataFags;
  bool CAndFDataChange = false;
  // The firm's default comment and footer for the flags, unless edited by hand.
  void SetCommentAndFooter();
  // The stored lines' discounted prices and the totals again from the header's discounts
  // (SP_CHANGE_SZL_KEDVEZMENY); the header is posted first and read again after.
  void KedvezmenyChange();
  void LoadFizModKedvezmeny(int AFIZMODID);
  // The partner's standing named discounts onto the document (SP_PKEDV_TO_SZALLEVKEDV).
  void LoadPartnerKedvezmenyek();
  // A new VAT type or reverse charge onto the stored lines (SP_CHANGE_SZL_TIPUS).
  void SzamlaTipusChange();
  // The partner's credit-limit check of a customer order (by default the common data
  // module's); false keeps the partner but takes nothing over from it.
  std::function<bool(int APartnerID)> HitelKeret;
  // A new rate: refused when zero or negative (no other bound); the lines are repriced by
  // the database for the old and the new rate.
  void ArfolyamChange(const zef::Variant &AOld, const zef::Variant &ANew);
  static bool ArfolyamElfogadhato(const zef::Variant &ARate);

  // Closing with its three attempts; OShown true when the module already told the user.
  bool SzallitoLezar(bool &OShown);
  static constexpr int MaxLezarasKiserlet = 3;
  // The closing procedure in tr_WAIT (a test puts in its own).
  std::function<void(int ASzallitolevelID)> LezarProc;
  // The owning list's change event inside the closing transaction (unset: none), and the
  // events after it (by default through the main data module).
  std::function<void(const QString &AEvent, zef::TzefTransaction *)> SendOuterEvent;
  std::function<void(const QString &AEvent)> SendEvent;

  bool CopyKeszletbizonylat(bool AConvert);
  int SzallitoFromSzallito(int ADestSzallito_ID, int ASzallito_ID, bool AConvert);
  int SzallitoFromSzamla(int ADestSzallito_ID, int ASzamla_ID, bool AConvert);
  bool SzallitoWizard(int ANewBiztipID, int ATetelID, zef::Currency AMennyiseg, zef::Variant &ANewSzallevID);
  // A whole wizard run in tr_WIZARD: every (line, quantity) into one new document of the
  // type; any failing step rolls the whole run back and the error propagates.
  int SzallitoWizardRun(int ANewBiztipID, const QList<std::pair<int, zef::Currency>> &ATetelek);

  // Printing: every print goes to ReportManager (a test puts in its own).
  static std::function<void(const TKeszletPrintJob &)> &ReportManager();
  void Print(int ASZALLITOLEVEL_ID, bool APreview, const QString &AReport, const QString &ACaption, bool AFloating);
  void Print(bool AFloating);
  void Print(zef::report::TReportMode AReportMode, const QString &AReportCaption);
  TKeszletPrintJob PrintJob(int ASZALLITOLEVEL_ID, bool APreview, const QString &AReport, const QString &ACaption,
                            bool AFloating) const;
  TKeszletPrintJob ReportJob(zef::report::TReportMode AReportMode, const QString &AReportCaption) const;

  // The current product's price list in the document currency (TIPUS 0: the base list),
  // loaded for the product, partner, quantity and date; TermekTorzsAr is its base-list
  // price (the first row's when there is no base list).
  struct TTermekAr
  {
    int Tipus = 0;
    QString Megnevezes;
    zef::Currency Ar;
  };
  QList<TTermekAr> TermekArak;
  void LoadTermekArak(const zef::Variant &ATermekID, const zef::Variant &APartnerID, const zef::Variant &AMennyiseg,
                      const zef::Variant &ADatum);

  // The stock warning after a saved line (maximum check, product, warehouse, base quantity);
  // by default the common data module's check.
  std::function<void(bool AMaximum, int ATermekID, int ARaktarID, const zef::Variant &AMennyiseg)> CheckKeszlet;

private:
  // Whether the closing procedure's work stands in the wait transaction: the document reads
  // back closed, with a number and a serial from its block.
  bool LezarasMegtortent(int ASzallitolevelID);
  std::unique_ptr<zef::TzefFiredacQuery> MakeQuery(const char *AName, const QString &ASQL, const char *AKey) const;
  void BuildFej();
  void BuildTetelek();
  void NewFej(zef::TzefDataSet &ADS);
  void NewTetel(zef::TzefDataSet &ADS);
  void CheckTetel(zef::TzefDataSet &ADS);
  void TetelUtan();
  void OnFejField(const QString &AField, const zef::Variant &AOld, const zef::Variant &ANew);
  void PartnerRule(int APartnerID);
  void StoredText(const char *AIDField, const char *ATextField, const char *AStatement, const char *ACategory,
                  const QString &AQuestion, const zef::Variant &AID);
  bool SetFlag(TCommentAndFooterDataFlag AFlag, bool AOn);
  void ExecOnFej(const QString &ASQL, const QStringList &ANames, const QList<zef::Variant> &AValues);
  bool FPartnerValtozik = false, FKedvezmenyValtozik = false;
  void OnTetelField(const QString &AField, const zef::Variant &AOld, const zef::Variant &ANew);
  void TermekRule(const zef::Variant &ATermekID);
  void CalcMennyisegAlap();
  void CalcSzlaAr();
  void CalcNetto();
  void CalcAfa();
  void CalcBrutto();
  void TypedPrice();
  QList<std::pair<QString, zef::Variant>> Variables(const QString &AReport, int ASZALLITOLEVEL_ID, int APld,
                                                   bool AExport) const;
  zef::Variant Lcid(const zef::Variant &ANyelvID) const;

  zef::TzefDatabaseController *FController;
  TSzallevClass FClass;
  bool FLezart = false, FFelhasznalhato = false, FElfogadva = false;
  int FPartnerID = 0;
  int FDefaultRaktar = 0;
  int FFejRaktarElotte = 0;
  int FNewRecord = 0;
  std::unique_ptr<zef::TzefTransaction> FTr, FTrWait, FTrWizard;
  std::unique_ptr<zef::TzefFiredacQuery> FFej, FTetelek, FAfakulcs, FKeszlet;
  std::unique_ptr<zef::TzefFieldChange> fc_SZALLITOLEVEL, fc_TETELEK;
  std::unique_ptr<TKeszletkezeles> FKeszletkezeles;
};

extern QObject *dm_KESZLET;
