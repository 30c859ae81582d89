#pragma once
// The firm register's data module: the firm rows (CEGEK with the head office's address,
// the currency code and the VAT payment method) and the sub-tables of the current firm
// row: head office, sites, bank accounts, cash desks, members, related companies, clerks,
// delegates of one type and the firm's own currency decimals; also the firm's warehouses,
// the clerk types and the site view with display addresses. Every data set works in the
// one firm transaction tr_CEG.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zef {
class TzefDataSet;
class TzefDataSource;
class TzefDatabaseController;
class TzefFiredacQuery;
class TzefTransaction;
} // namespace zef

enum class TFundsTypes { ftBankAccount, ftCashRegister };

class Tdm_CEG : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = -2;

  explicit Tdm_CEG(QObject *AOwner = nullptr);
  Tdm_CEG(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_CEG() override;

  zef::TzefTransaction *tr_CEG() const { return FTransaction.get(); }
  zef::TzefDatabaseController *Controller() const { return FController; }
  zef::TzefFiredacQuery *uds_CEGEK = nullptr;
  zef::TzefFiredacQuery *uds_KOZPONT = nullptr;
  zef::TzefFiredacQuery *uds_TELEPHELYEK = nullptr;
  zef::TzefFiredacQuery *uds_CEGBANKSZAMLAK = nullptr;
  zef::TzefFiredacQuery *uds_PENZTARAK = nullptr;
  zef::TzefFiredacQuery *uds_CEGTAGOK = nullptr;
  zef::TzefFiredacQuery *uds_KAPCSOLT_VALLALKOZASOK = nullptr;
  zef::TzefFiredacQuery *uds_CEGUGYINTEZOK = nullptr;
  zef::TzefFiredacQuery *uds_CEGKEPVISELOK = nullptr;
  zef::TzefFiredacQuery *uds_PENZNEMKEREKITESEK = nullptr;
  zef::TzefFiredacQuery *qry_RAKTARAK = nullptr;
  zef::TzefFiredacQuery *qry_UGYINTEZO_TIPUSOK = nullptr;
  zef::TzefFiredacQuery *qry_TELEPHELYVIEW = nullptr;
  // Lists of the dialog's choices.
  zef::TzefFiredacQuery *qry_PENZNEMEK = nullptr;
  zef::TzefFiredacQuery *qry_AFAFIZETESIMODOK = nullptr;
  zef::TzefFiredacQuery *qry_KONYVELESIFORMAK = nullptr;
  zef::TzefFiredacQuery *qry_ADOZASIFORMAK = nullptr;
  zef::TzefFiredacQuery *qry_KOZTERJELLEGEK = nullptr;
  zef::TzefFiredacQuery *qry_ORSZAGOK = nullptr;
  zef::TzefFiredacQuery *qry_JELLEG = nullptr;
  zef::TzefFiredacQuery *qry_IGENNEM = nullptr;
  zef::TzefFiredacQuery *qry_SMTPSECURITY = nullptr;

  zef::TzefDataSource *ds_CEGEK = nullptr;
  zef::TzefDataSource *ds_KOZPONT = nullptr;
  zef::TzefDataSource *ds_TELEPHELYEK = nullptr;
  zef::TzefDataSource *ds_CEGBANKSZAMLAK = nullptr;
  zef::TzefDataSource *ds_PENZTARAK = nullptr;
  zef::TzefDataSource *ds_CEGTAGOK = nullptr;
  zef::TzefDataSource *ds_KAPCSOLT_VALLALKOZASOK = nullptr;
  zef::TzefDataSource *ds_CEGUGYINTEZOK = nullptr;
  zef::TzefDataSource *ds_CEGKEPVISELOK = nullptr;
  zef::TzefDataSource *ds_PENZNEMKEREKITESEK = nullptr;
  zef::TzefDataSource *ds_RAKTARAK = nullptr;
  zef::TzefDataSource *ds_UGYINTEZO_TIPUSOK = nullptr;
  zef::TzefDataSource *ds_TELEPHELYVIEW = nullptr;
  zef::TzefDataSource *ds_PENZNEMEK = nullptr;
  zef::TzefDataSource *ds_AFAFIZETESIMODOK = nullptr;
  zef::TzefDataSource *ds_KONYVELESIFORMAK = nullptr;
  zef::TzefDataSource *ds_ADOZASIFORMAK = nullptr;
  zef::TzefDataSource *ds_KOZTERJELLEGEK = nullptr;
  zef::TzefDataSource *ds_ORSZAGOK = nullptr;
  zef::TzefDataSource *ds_JELLEG = nullptr;
  zef::TzefDataSource *ds_IGENNEM = nullptr;
  zef::TzefDataSource *ds_SMTPSECURITY = nullptr;

  // True lists inactive firms too (the "ACTIVE" condition off).
  bool AKTIV() const { return FAktiv; }
  void SetAKTIV(bool AValue);
  int CegKepviselo_TIPUS() const { return FKepviseloTipus; }
  void SetCegKepviselo_TIPUS(int AValue) { FKepviseloTipus = AValue; }

  // Opens the firm rows and everything that hangs on them.
  void Open();
  // The lists the dialog's combos choose from.
  void OpenLists();
  void KepviselokOpen();
  void SetDefault(TFundsTypes AType);
  void TELEPHELYEK_ReOpen();
  // Adds a partner as a related company of the current firm in the firm transaction.
  void AddKapcsoltVallalkozas(int APartnerID);
  // The firm's change: flips AKTIV of the current row, commits (keeping the transaction)
  // and sends "CEGEK"; used when the list shows inactive firms too.
  void ToggleAktiv();
  // Commits the firm transaction (kept open).
  void Commit();
  void Rollback();
  // Whether the current firm row has sites (other than the head office).
  bool HasSites() const;
  // The site dialog's "Sz" and "L": the ten site-address fields of the current site row
  // copied into its billing address (ATargetPrefix "") or its mailing address ("LEV_").
  void CopySiteAddress(const QString &ATargetPrefix);
  // An existing cash desk that already has vouchers keeps its site, opening date and
  // strict-accounting flag.
  bool PenztarLocked() const;
  // The sites a cash desk or bank account may name (key, display address), read from the
  // firm transaction so that sites not yet committed are offered too.
  std::vector<std::pair<int, QString>> SiteChoices() const;
  // The currencies a decimals row may choose: those the firm does not override yet, and
  // the row's own.
  std::vector<std::pair<int, QString>> DevkerCurrencyChoices() const;
  // Besides the program's change events (the main data module), for a caller that watches.
  std::function<void(const QString &AEvent)> OnSendEvent;

  // Firm kinds (JELLEG) with their texts; the dialog offers 1 to 3.
  static QString JellegText(int AJelleg);
  // A tax number whose VAT code (the part after the first "-") is 4 or 5.
  static bool IsGroupMemberTaxNumber(const QString &AAdoszam);

  // Person or company mode of the firm dialog: person mode once any personal field is
  // filled. In person mode the name is made of the personal fields and is read-only;
  // exactly one of tax number and personal tax id is required (both while both are empty).
  struct TPersonRules
  {
    bool PersonMode = false;
    bool NameReadOnly = false, NameRequired = true, AdoszamRequired = true, AdoazonositoRequired = false,
         PersonNamesRequired = false;
  };
  static TPersonRules PersonRules(bool AAnyPersonalField, bool AAdoszamEmpty, bool AAdoazonositoEmpty);
  // Title, surname and first names joined by single blanks, empty parts left out.
  static QString PersonName(const QStringList &AParts);

  // The warning flags taken when the dialog opens: bit 1 the tax number was no group
  // member's, bit 2 the group tax number was empty.
  static int GroupVatFlags(const QString &AAdoszam, const QString &ACsopAdoszam);
  // The texts to show after the firm row is posted, in order.
  static QStringList GroupVatWarnings(int AFlags, const QString &AAdoszam, const QString &ACsopAdoszam);

private:
  void Build();
  zef::TzefFiredacQuery *AddQuery(const QString &AName, const QString &ASQL, const QString &AKeyFields,
                                  zef::TzefDataSource **ASource);
  void SetupSubTable(zef::TzefFiredacQuery *AQuery, const QString &ATable, const QString &AKey,
                     const QString &AGenerator, const QStringList &AColumns);
  void PostFirmFirst();
  void SendEvent(const QString &AName) const;
  void DevkerRowChanged(zef::TzefDataSet &ADS, bool ACurrencyChanged);

  zef::TzefDatabaseController *FController = nullptr;
  std::unique_ptr<zef::TzefTransaction> FTransaction;
  std::vector<std::unique_ptr<zef::TzefFiredacQuery>> FQueries;
  bool FAktiv = false;
  int FKepviseloTipus = 0;
};

extern QObject *dm_CEG;
