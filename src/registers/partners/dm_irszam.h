#pragma once
// The postal-code register (IRANYITOSZAMOK), ordered by code.
#include "registers/registerquery.h"

#include "zef/common/variant.h"

#include <QObject>
#include <QStringList>
#include <functional>

namespace zef {
class TzefDataSource;
}

class Tdm_IRSZAM : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 501;

  // The address frame's postal-code routines. A picker chooses among several rows and
  // returns an empty text on Cancel.
  using TPicker = std::function<QString(const QStringList &)>;
  // "1" + three more characters is a Budapest code: no lookup, no pair question.
  static bool IsBudapest(const QString &AIrszam);
  static QString HelysegFor(const QString &AIrszam, const TPicker &APicker);
  static QString IrszamFor(const QString &AHelyseg, const TPicker &APicker);
  // True when the pair should be offered for insertion (both given, not Budapest, missing).
  static bool PairMissing(const QString &AIrszam, const QString &AHelyseg);
  static void InsertPair(const QString &AIrszam, const QString &AHelyseg);

  explicit Tdm_IRSZAM(QObject *AOwner = nullptr);
  Tdm_IRSZAM(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_IRSZAM() override;

  zef::TzefFiredacQuery *uds_IRSZAM() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_IRSZAM() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_IRSZAM = nullptr;
  void Commit() { FQuery.Commit(); }

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_IRSZAM;
