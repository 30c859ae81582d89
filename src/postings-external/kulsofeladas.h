#pragma once
// What the postings of outside files share:
// - the day's exchange rate of a currency from the rate register (a foreign-currency
//   document without a rate of its own takes it, or fails with the reason: never 1);
// - building a document aside: the entries and the master rows the caches made for a
//   document that fails while it is built go with it, so nothing of it is written and no
//   later document is given a key whose row never comes;
// - the register of posted files (FELADAS_FAJLOK) by the digest of their content, for
//   the postings that write no link row: a second posting of the same file is noticed.
#include "posting/customfokonyvifeladas.h"
#include "posting/memdatapartner.h"

#include <QString>
#include <optional>

class TMemData_PartnerV02;

// The rate of the currency valid on the day for the firm (its rate source); null when the
// register has none. Currency 1 (HUF) is 1.
zef::Variant FeladasNapiArfolyam(TCustomFokonyviFeladas &APosting, int APenznemID, zef::TDateTime ADatum);
// The same, raising EFeladasException "Nincs rögzített árfolyam: <code>, <date>!" when none.
zef::Currency FeladasKellArfolyam(TCustomFokonyviFeladas &APosting, int APenznemID, zef::TDateTime ADatum);
// The ledger account of a journal, empty when none.
QString FeladasNaploFkvsz(TCustomFokonyviFeladas &APosting, int ANaploID);
// The journal's type, -1 when not found.
int FeladasNaploTipus(TCustomFokonyviFeladas &APosting, int ANaploID);

// A message on one line (line breaks as blanks), as the log shows it.
QString FeladasEgySor(QString AText);
// The VAT-breakdown lookup of a line's accounts through the common data module (null
// when there is none or the module is not there).
using TFeladasAfaBontasLookup = std::function<zef::Variant(int AUzletievID, int AAfakulcsID, int AFszJelleg,
                                                           int AAfatipus, const QString &AT, const QString &AK)>;
TFeladasAfaBontasLookup FeladasAfaBontasLookup();

// Marks where a document begins; Drop removes what was made for it since.
class TFeladasBizonylat
{
public:
  explicit TFeladasBizonylat(TCustomFokonyviFeladas &APosting, TMemData_Partner *APartner = nullptr,
                             TMemData_PartnerV02 *APartnerV02 = nullptr);
  void Drop();

private:
  TCustomFokonyviFeladas &FPosting;
  TMemData_Partner *FPartner;
  TMemData_PartnerV02 *FPartnerV02;
  int FKonyvelesek = 0, FFizMod = 0, FGyujtokod = 0, FKozterJelleg = 0, FPartnerV02Count = 0;
  TMemData_Partner::TMark FPartnerMark;
};

// One document of a run: ABuild makes its entry; it is logged done (or done with its
// warnings) for the block to write, or, when it raises, dropped with what it made (and
// AOnDrop run) and logged failed with the reason on one line. False when the user
// stopped the run (the caller returns).
bool FeladasBizonylatFutas(TCustomFokonyviFeladas &APosting, TFeladasBizonylat &ABizonylat, int ARecID,
                           const QString &ANumber, const std::function<void()> &ABuild,
                           const std::function<void()> &AOnDrop = {});

// The posted-files register.
struct TFeladasFajl
{
  // The SHA-256 digest of the file's content in hexadecimal; empty when it cannot be read.
  static QString Hash(const QString &AFileName);
  // When the firm posted a file of this digest with the kind before: when and by whom.
  static std::optional<QString> Korabbi(zef::TzefDatabaseController &AController, int ACegID,
                                        TFokonyviFeladasType ATipus, const QString &AHash);
  static void Rogzit(zef::TzefDatabaseController &AController, int ACegID, int AUserID, TFokonyviFeladasType ATipus,
                     const QString &AHash, const QString &AFileName, int ADarab);
  // After a run: the file is recorded when at least one document of it was posted.
  static void RogzitFutas(TCustomFokonyviFeladas &APosting, const QString &AFileName, const QString &AHash);
  // The question shown before a second posting.
  static QString KerdesText(const QString &AKorabbi);
};
