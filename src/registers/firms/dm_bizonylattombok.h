#pragma once
// The document-number block register's data module: the current firm's blocks (those not
// numbered continuously) by document type, with the database's sample number. Only an
// unused block is edited, and only its starting serial, width and tags; a used open block
// is closed and followed by a fresh one (Clone).
#include "registers/registerquery.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_BIZONYLATTOMBOK : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = -10;

  explicit Tdm_BIZONYLATTOMBOK(QObject *AOwner = nullptr);
  Tdm_BIZONYLATTOMBOK(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_BIZONYLATTOMBOK() override;

  zef::TzefFiredacQuery *uds_BIZTOMB() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_BIZTOMB() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_BIZTOMB = nullptr;

  // Closes the current block and opens its successor; true when the list stands on it.
  bool Clone();

  // The dialog's example: prefix "-" the starting serial padded to the width "/" suffix,
  // every "%EV%" (any case) replaced by the year.
  static QString Example(const QString &AElotag, int AKezdoSorszam, int ASorszamHossz, const QString &AUtotag, int AYear);
  // The tag check of the dialog: the refusal text, or empty when the tag is acceptable.
  static QString ValidateTag(const QString &AText);
  // Availability of the list's actions for a block.
  static bool EditEnabled(int AKezdoSorszam, int ASorszam, int AFirmYear, int AAppYear, int ATipus);
  static bool CloneEnabled(bool ALezarva, int AKezdoSorszam, int ASorszam, int AFirmYear, int AAppYear, int ATipus);
  // The same for the current row, with the firm's and the application's years.
  bool EditEnabled() const;
  bool CloneEnabled() const;
  void Commit();

private:
  void Build();
  void CheckTags(zef::TzefDataSet &ADS);
  TRegisterQuery FQuery;
};

extern QObject *dm_BIZONYLATTOMBOK;
