#pragma once
// The employees register: the current firm's persons with their current version's name,
// all versions of the focused person (latest first), and its employment relations, bank
// accounts, language exams and schooling, all in the persons' transaction tr_SZEMELYEK.
// Only the detail a window shows needs to be open; the language degrees are opened with
// the list.
#include "registers/registerquery.h"

#include "zef/common/variant.h"

#include <QDate>
#include <QObject>

#include <memory>

namespace zef {
class TzefDataSource;
}

class Tdm_SZEMELYEK : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 801;
  // The period selector's text of the initial period (ERV_TOL null).
  static QString KezdoIdoszak() { return QStringLiteral("-- Kezdő időszak --"); }

  explicit Tdm_SZEMELYEK(QObject *AOwner = nullptr);
  Tdm_SZEMELYEK(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_SZEMELYEK() override;

  zef::TzefFiredacQuery *uds_SZEMELYEK() const { return FQuery.Query.get(); }
  zef::TzefFiredacQuery *uds_SZEMELYVER() const { return FVer.get(); }
  zef::TzefFiredacQuery *uds_JOGVISZONYOK() const { return FJogviszony.get(); }
  zef::TzefFiredacQuery *uds_BANKSZAMLAK() const { return FBank.get(); }
  zef::TzefFiredacQuery *uds_NYELVVIZSGAK() const { return FNyelv.get(); }
  zef::TzefFiredacQuery *uds_OKTATAS() const { return FIskola.get(); }
  zef::TzefFiredacQuery *uds_NYELVFOKOZATOK() const { return FFokozat.get(); }
  zef::TzefTransaction *tr_SZEMELYEK() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_SZEMELYEK = nullptr, *ds_SZEMELYVER = nullptr, *ds_JOGVISZONYOK = nullptr,
                      *ds_BANKSZAMLAK = nullptr, *ds_NYELVVIZSGAK = nullptr, *ds_OKTATAS = nullptr,
                      *ds_NYELVFOKOZATOK = nullptr;
  void Commit() { FQuery.Commit(); }

  // A new period of the person from AStartDate (SP_SZEMELY_ADD_PERIOD in tr_SZEMELYEK);
  // the version list then stands on it. A failure of the procedure propagates; when only
  // re-reading or finding the new version fails, the list goes back to the version it
  // stood on (in edit again when it was) and nothing is reported.
  void SzemelyAddPeriod(int ASzemelyID, const QDate &AStartDate);
  // Deletes the focused version after the question; the initial period is refused with
  // "A kezdő időszak nem törölhető!". False when nothing was deleted.
  bool DeletePeriod();
  // A new person's initial version, before the person is posted.
  void InsertInitialVersion();
  // The ERV_TOL values of the person's versions as the period selector lists them.
  QStringList PeriodTexts() const;
  static QString PeriodText(const zef::Variant &AErvTol);

private:
  void Build();
  std::unique_ptr<zef::TzefFiredacQuery> Detail(const QString &AName, const QString &ASQL, const QString &AKey);
  TRegisterQuery FQuery;
  std::unique_ptr<zef::TzefFiredacQuery> FVer, FJogviszony, FBank, FNyelv, FIskola, FFokozat;
};

extern QObject *dm_SZEMELYEK;
