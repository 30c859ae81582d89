#pragma once
// The journal register's data module: the journals of one business year of the current
// firm with their serial number, type, currency, partner, nature and posting lock, and
// the rules of the journal dialog (which type may carry which automatic-posting flag,
// what a type change sets, the account check on saving, the delete refusal).
#include "registers/registerquery.h"

#include "zef/common/variant.h"

#include <QObject>
#include <functional>

namespace zef {
class TzefDataSource;
}

class Tdm_NAPLO : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 703;
  enum class TDataType { All, OnlyPenztar, OnlyVegyes, OnlyZaro, OnlyNyito };

  // One-shot presets, taken and reset by the next construction (Null: the current year).
  static zef::Variant NextUzletiEvID;
  static TDataType NextDataType;
  // Whether the year's posting settings ask for automatic exchange differences (the
  // posting configuration of the year by default).
  static std::function<bool(int AUzletiEvID)> AutoArfolyamKulonbozet;

  explicit Tdm_NAPLO(QObject *AOwner = nullptr);
  Tdm_NAPLO(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_NAPLO() override;

  zef::TzefFiredacQuery *uds_NAPLO() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_NAPLO() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_NAPLO = nullptr;

  int UzletiEvID() const;
  TDataType DataType() const { return FDataType; }

  zef::Variant GetNaploID_ArfolyamDiffElszamolas() const;
  zef::Variant GetNaploID_KpKiegyenlites() const;

  // The dialog's state for the current row.
  bool ArfolyamDiffEnabled() const; // type 0 and no other journal of the year has the flag
  bool ArfolyamDiffFree() const { return !OtherCarries("ARFOLYAMDIFFELSZAMOLAS"); }
  bool KpKiegyenlitesFree() const { return !OtherCarries("KPKIEGYENLITES"); }
  bool KpKiegyenlitesEnabled() const; // type 6 and no other journal has the flag
  bool TypeChangeEnabled() const;   // while the serial number is 0
  bool DeleteEnabled() const { return TypeChangeEnabled(); }
  bool NatureEnabled() const;       // types 0, 5 and 6
  static bool NatureEnabledFor(int ANaploTipus) { return ANaploTipus == 0 || ANaploTipus == 5 || ANaploTipus == 6; }
  // The nature a type sets (Null: cleared).
  static zef::Variant NatureForType(int ANaploTipus);
  // The partner filter of the partner drop-down's entry: customers 1, suppliers 2, all 15.
  static int PartnerFilter(int AEntry) { return AEntry == 0 ? 1 : AEntry == 1 ? 2 : 15; }
  // The caption prefix of the list and the dialog for a kind of module.
  static QString CaptionFor(const QString &ACaption, TDataType AType, bool ADialog);
  // The hint of a locked journal's name.
  static QString LockHint(const zef::Variant &AUser, const zef::Variant &AComputer, const zef::Variant &AWinUser,
                          const zef::Variant &AStart);
  // The refusal of a delete from the reason rows of "Konyveles\deletenaplocheck".
  static QString DeleteRefusal(const std::vector<std::pair<int, QString>> &AReasons);
  static const QString &AutoArfolyamText();

  // Commits and tells the other windows (which also clears the journal caches).
  void Commit();

private:
  void Build();
  void TypeChanged();
  bool OtherCarries(const char *AField) const;
  TRegisterQuery FQuery;
  int FUzletiEvID = -1;
  TDataType FDataType = TDataType::All;
  bool FSettingType = false;
};

extern QObject *dm_NAPLO;
