#pragma once
// The sections of a received invoice-data transfer file in memory tables, each master row
// tied to its counterpart in this database: countries, currencies, VAT rates and
// classifications are only looked up; payment methods, partner bank accounts and
// collection codes are looked up and, when missing, created with the first entry that
// needs them.
#include "szladata.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefmemtable.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>

// Which invoices of the file are booked.
struct TSzlaDataImportFilter
{
  int Irany = 0; // 0 both directions, 1 incoming only, -1 outgoing only
  QDate DatumTol, DatumIg;
  int DatumJelleg = 0;  // the period applies to 0 the issue date, 1 the delivery date
  int SzamlaTipus = 15; // 1 normal, 2 EU exempt, 4 export, 8 remote service
  bool Gyujtokodok = false; // the items' collection codes are taken over
};

// A statement that creates a missing master row; it runs in the block of the entry that
// needs the row, so a failed entry creates nothing. Values are bound parameters.
struct TSzlaDataStatement
{
  QString SQL;
  QStringList Names;
  QList<zef::Variant> Values;
};
using TSzlaDataAddStatement = std::function<void(const TSzlaDataStatement &)>;

// A collection code of the file, for the posting's collection-code cache.
struct TSzlaDataGyujtokod
{
  int Tipus = 0; // 1 job number, 2 cost centre, 3 cost object
  QString Kod;   // trimmed, at most 10 characters
  QString Nev;   // trimmed, at most 80 characters
};

// A partner of the file, for the posting's partner lookup.
struct TSzlaDataPartner
{
  QString Nev, Adoszam, EUAdoszam;
  zef::Variant OrszagID; // this database's key, null when not matched
  QString Irsz, Helyseg, Utca, KozterNev, Hazszam, Epulet, Lepcsohaz, Emelet, Ajto;
};

class Tdm_FeladasSzlaData_Import
{
public:
  using TProgress = std::function<void(const QString &AText)>;

  explicit Tdm_FeladasSzlaData_Import(zef::TzefDatabaseController &AController);
  Tdm_FeladasSzlaData_Import(const Tdm_FeladasSzlaData_Import &) = delete;
  Tdm_FeladasSzlaData_Import &operator=(const Tdm_FeladasSzlaData_Import &) = delete;

  // One table per section with the key ID (and LOCAL_ID where rows are matched); the
  // items carry SZAMLA_ID.
  zef::TzefMemTable uds_Orszag, uds_Penznem, uds_Afakulcs, uds_Partner, uds_Gyujtokod, uds_PBankszamla, uds_Fizmod,
      uds_BesorolasiRend, uds_Szamla, uds_SzamlaTetel;
  // This database's partner bank accounts, read once.
  zef::TzefDataSetPtr gry_PBankszamla;

  // Reads the document into the tables, keeping the invoices the filter takes. Raises on a
  // document that does not parse ("Hiba XML fájl megnyitáskor: …"), a missing "adat",
  // an unknown column or a value that does not convert.
  void ReadDocument(const QByteArray &ADocument, const TSzlaDataImportFilter &AFilter, const TProgress &AProgress = {});

  // Each fills LOCAL_ID where this database has the row; the rows without a match as
  // text lines (empty when all matched).
  QString FindLocal_Penznem();
  QString FindLocal_Orszag();
  QString FindLocal_Afakulcs();
  QString FindLocal_BesorolasiRend();
  // Runs the four in order; the question to ask when anything is missing, else empty.
  QString MatchMasterData();

  // The resolutions of one invoice's sending keys; each raises EORVENAException with the
  // reason, which fails that invoice only. A created row's statement goes to AEntry and
  // ACreated is set.
  int Fizmod(int ASendingKey, const TSzlaDataAddStatement &AEntry, bool *ACreated = nullptr);
  TSzlaDataGyujtokod Gyujtokod(int ASendingKey, int AExpectedKind);
  int PBankszamla(int ASendingKey, int APartnerKey, const TSzlaDataAddStatement &AEntry, bool *ACreated = nullptr);
  // AContext: "számla" or "partner bankszámla".
  int Penznem(int ASendingKey, const QString &AContext);
  // False when the file has no such partner.
  bool Partner(int ASendingKey, TSzlaDataPartner &APartner);

  // The rows created so far; ForgetCreated takes back the matches of the rows created
  // after the mark (their entry was dropped, so they will not be written).
  int CreatedMark() const { return int(FCreated.size()); }
  void ForgetCreated(int AMark);

private:
  void defineTables();
  void readSection(const TSzlaDataFile &AFile, const char *AName, zef::TzefMemTable &ATable, const TProgress &AProgress);
  static void appendRow(zef::TzefMemTable &ATable, const TSzlaDataRow &ARow, int ASzamlaID = 0);
  zef::TzefDatabaseController &FController;
  bool FGyujtokodok = false;
  std::vector<std::pair<zef::TzefMemTable *, int>> FCreated;
};
