#pragma once
// The record tree of a posting: an entry (KONYVELESEK) owns its item groups
// (KONYVELESTETELCSOPORTOK), each owns its economic-event groups (KTETELGAZDESEMCSOPORTOK),
// each owns its lines (KONYVELESTETELEK). A posting kind fills the tree; the run rounds it
// and turns every record into one insert. Each record class carries a static column table
// (name, type, size, required, display name) in the order the insert writes the columns;
// no other column can be written.
#include "feladascontext.h"
#include "feladassql.h"

#include "zef/common/currency.h"
#include "zef/common/variant.h"
#include "zef/database/zeffield.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct TFieldAttribute
{
  const char *FieldName;
  zef::TzefFieldType FieldType;
  int FieldSize; // -1: no limit
  bool Required; // declarative: the database decides
  const char *DisplayName;
  qsizetype NameLength = qsizetype(std::char_traits<char>::length(FieldName));
};

struct TTableAttribute
{
  const char *TableName;
  const char *KeyField;
  const char *GeneratorName;
  std::span<const TFieldAttribute> Fields;
  int IndexOf(QStringView AFieldName) const; // -1 when none
};

// How a statement came out: gsTrunc when a text was cut (or the rounding check met an
// account it could not classify).
enum class TSQLGenStatus { gsOK, gsTrunc };

class TKonyvelesItem;
class TKonyvelesTetelCsoportItem;
class TKTetelGazdesemCsoportItem;
class TKonyvelestetelItem;

// The base of the four records: one variant per column of the class's table.
class TFieldItem
{
public:
  virtual ~TFieldItem() = default;
  TFieldItem(const TFieldItem &) = delete;
  TFieldItem &operator=(const TFieldItem &) = delete;

  virtual const TTableAttribute &Table() const = 0;
  virtual const TFeladasContext &Context() const = 0;

  void AllFieldsSetNull();
  const zef::Variant &Get(QStringView AField) const;
  // Through the record's setter (currency columns keep their decimals, see the classes).
  void Set(QStringView AField, const zef::Variant &AValue);
  const zef::Variant &Value(int AIndex) const { return FValues[size_t(AIndex)]; }
  int Key() const { return Get(QString::fromLatin1(Table().KeyField)).AsInteger(); }

  // The insert of the record (Text with literals, Bound with parameters). AKeyField names
  // a column whose text (before quoting) comes back in AKeyValue. A text longer than its
  // column is cut: AWarnings gets "; csonkolt adat (<display name>): <full text>" and
  // AStatus becomes gsTrunc.
  TFeladasSQL MakeInsertSQL(const QString &AKeyField, QString *AKeyValue, QString &AWarnings,
                            TSQLGenStatus &AStatus) const;

protected:
  TFieldItem() = default;
  void InitValues();
  virtual void SetValue(int AIndex, const zef::Variant &AValue) { FValues[size_t(AIndex)] = AValue; }
  int IndexOrRaise(QStringView AField) const;
  std::vector<zef::Variant> FValues;
};

// An owned list of records one level down; removing a child frees it.
template <class T>
class TFeladasCollection
{
public:
  int Count() const { return int(FItems.size()); }
  T &GetItem(int AIndex) const { return *FItems.at(size_t(AIndex)); }
  T &operator[](int AIndex) const { return GetItem(AIndex); }
  T &First() const { return GetItem(0); }
  T &Last() const { return GetItem(Count() - 1); }
  void Clear() { FItems.clear(); }
  void Remove(const T *AItem)
  {
    for (auto it = FItems.begin(); it != FItems.end(); ++it)
      if (it->get() == AItem) {
        FItems.erase(it);
        return;
      }
  }
  // Walks the items as plain pointers (the collection keeps owning them).
  class const_iterator
  {
  public:
    explicit const_iterator(typename std::vector<std::unique_ptr<T>>::const_iterator AIt) : FIt(AIt) {}
    T *operator*() const { return FIt->get(); }
    const_iterator &operator++()
    {
      ++FIt;
      return *this;
    }
    bool operator!=(const const_iterator &AOther) const { return FIt != AOther.FIt; }

  private:
    typename std::vector<std::unique_ptr<T>>::const_iterator FIt;
  };
  const_iterator begin() const { return const_iterator(FItems.begin()); }
  const_iterator end() const { return const_iterator(FItems.end()); }
  T &Append(std::unique_ptr<T> AItem)
  {
    FItems.push_back(std::move(AItem));
    return *FItems.back();
  }

private:
  std::vector<std::unique_ptr<T>> FItems;
};

using TKonyvelesTetelCsoportCollection = TFeladasCollection<TKonyvelesTetelCsoportItem>;
using TKTetelGazdesemCsoportCollection = TFeladasCollection<TKTetelGazdesemCsoportItem>;
using TKonyvelestetelCollection = TFeladasCollection<TKonyvelestetelItem>;

// The rounding state of one item group (the rounding check and the run).
struct TRoundData
{
  zef::Variant FBrutto_T_FKVSZ = zef::Variant::Null(), FBrutto_K_FKVSZ = zef::Variant::Null();
  int TizedesKonyvel = 0, TizedesBase = 0, TizedesKiegy = 0; // negated decimals
  long double SumKonyvel = 0, SumRoundKonyvel = 0;
  bool IsExistsKiegyOsszeg = false;
  void ExchangeOfFKVSZ() { std::swap(FBrutto_T_FKVSZ, FBrutto_K_FKVSZ); }
  // Empties the sums and reads the group's decimals (missing currency or nature: 0).
  void UpdateValues(TKonyvelesTetelCsoportItem &AKonyvTetelCsoport);
};

// Rounding to 10^ADigit with halves to the even neighbour (ADigit within -20..20).
long double FeladasRoundTo(long double AValue, int ADigit);

class TKonyvelesItem : public TFieldItem
{
public:
  // KONYVELES_ID from GEN_KONYVELES_ID, firm, created and modified now by the user,
  // pre-recorded, not deleted, recorded today.
  explicit TKonyvelesItem(const TFeladasContext &AContext);
  static const TTableAttribute &StaticTable();
  const TTableAttribute &Table() const override { return StaticTable(); }
  const TFeladasContext &Context() const override { return FContext; }

  zef::Variant BizonylatID = zef::Variant::Null(); // the source document
  bool BizonylatFeladva = false;                   // posted before
  zef::Variant FeladottKonyvelesID = zef::Variant::Null();
  bool FeladasElorogzitesben = false;
  // The log row of the document (the run marks it done once the block committed).
  QString LogUniqueID;
  bool LogAttached = false;
  int LogStatus = 3;
  QString LogInfo;
  // Further log rows of source rows that went into this entry (a kind whose entry holds
  // several source rows, each with its own log row): written like the entry's own once its
  // block has committed, or as failed with the block's error.
  struct TDeferredLog
  {
    int RecID = 0;
    QString UniqueID;
    int Status = 3;
    QString Info;
  };
  std::vector<TDeferredLog> DeferredLogs;

  // Statements that run before the entry's inserts (master rows made on the fly).
  std::vector<TFeladasSQL> NecessarySQLs;
  void AddNecessarySQL(TFeladasSQL ASQL) { NecessarySQLs.push_back(std::move(ASQL)); }

  TKonyvelesTetelCsoportCollection KonyvelesTetelCsoport;
  TKonyvelesTetelCsoportItem &AddTetelCsoport();

private:
  const TFeladasContext &FContext;
};

class TKonyvelesTetelCsoportItem : public TFieldItem
{
public:
  explicit TKonyvelesTetelCsoportItem(TKonyvelesItem &AOwner);
  static const TTableAttribute &StaticTable();
  const TTableAttribute &Table() const override { return StaticTable(); }
  const TFeladasContext &Context() const override { return FOwner.Context(); }
  TKonyvelesItem &Konyveles() const { return FOwner; }

  TKTetelGazdesemCsoportCollection KTetelGazdesemCsoportok;
  TKTetelGazdesemCsoportItem &AddGazdesemCsoport();

  // An unknown currency code sets HUF (1); true when the code was known.
  bool UpdateWithText_KONYVELPENZNEM_ID(const QString &AText, const std::function<int(const QString &)> &APenznemID);
  bool UpdateWithText_KIEGYPENZNEM_ID(const QString &AText, const std::function<int(const QString &)> &APenznemID);

  // Merges each event group into an earlier one it equals (walking from the last down to
  // the second), naming the merged group AMergedName.
  void Data_Merge(const QString &AMergedName);

protected:
  void SetValue(int AIndex, const zef::Variant &AValue) override;

private:
  void UpdateDecimals(const char *ACurrency, const char *ARounding);
  TKonyvelesItem &FOwner;
};

class TKTetelGazdesemCsoportItem : public TFieldItem
{
public:
  explicit TKTetelGazdesemCsoportItem(TKonyvelesTetelCsoportItem &AOwner);
  static const TTableAttribute &StaticTable();
  const TTableAttribute &Table() const override { return StaticTable(); }
  const TFeladasContext &Context() const override { return FOwner.Context(); }
  TKonyvelesTetelCsoportItem &TetelCsoport() const { return FOwner; }
  TKonyvelesItem &Konyveles() const { return FOwner.Konyveles(); }

  TKonyvelestetelCollection Konyvelestetelek;
  TKonyvelestetelItem &AddTetel();

  bool IsMerged(const TKTetelGazdesemCsoportItem &ATested) const;
  void Merge(const TKTetelGazdesemCsoportItem &ATested);

  // Gross to lines: one line at rate 0, else gross, net and VAT lines (see the source).
  std::vector<TKonyvelestetelItem *> GenerateTetelsFromBrutto(zef::Currency AValue, const QString &ATFksz,
                                                              const QString &AKFksz, const QString &AAFksz,
                                                              const zef::Variant &AAfaKulcsID,
                                                              const zef::Variant &AAfaKulcsMERTEK, bool AIsBevetel);
  std::vector<TKonyvelestetelItem *> GenerateTetelsFromBrutto(zef::Currency AValue, const QString &ATFksz,
                                                              const QString &AKFksz, bool AIsBevetel);
  // Rounds the lines to the group's decimals, corrects a three-line VAT group by the
  // firm's rule and adds its gross line to the sums.
  void RoundingCheck(int AUzletievID, TRoundData &ARoundData, TSQLGenStatus &AStatus, QString &AErrors);

  // Amount in the entry currency converted to the book currency of the group's rates.
  long double BaseOf(long double AKonyvel) const;

private:
  TKonyvelesTetelCsoportItem &FOwner;
};

class TKonyvelestetelItem : public TFieldItem
{
public:
  explicit TKonyvelestetelItem(TKTetelGazdesemCsoportItem &AOwner);
  static const TTableAttribute &StaticTable();
  const TTableAttribute &Table() const override { return StaticTable(); }
  const TFeladasContext &Context() const override { return FOwner.Context(); }
  TKTetelGazdesemCsoportItem &GazdEsemCsoport() const { return FOwner; }
  TKonyvelesTetelCsoportItem &TetelCsoport() const { return FOwner.TetelCsoport(); }
  TKonyvelesItem &Konyveles() const { return FOwner.Konyveles(); }

  long double OSSZEG_KONYVEL_Temp = 0; // the entry amount before rounding

  void ReverseFKSZ(bool AIsReverse);
  bool IsMerged(const TKonyvelestetelItem &ATested) const;
  void Merge(const TKonyvelestetelItem &ATested);

protected:
  void SetValue(int AIndex, const zef::Variant &AValue) override;

private:
  TKTetelGazdesemCsoportItem &FOwner;
};

// The entries of a run, with the context their records take.
class TKonyvelesCollection : public TFeladasCollection<TKonyvelesItem>
{
public:
  explicit TKonyvelesCollection(const TFeladasContext &AContext) : FContext(AContext) {}
  TKonyvelesItem &Add() { return Append(std::make_unique<TKonyvelesItem>(FContext)); }

private:
  const TFeladasContext &FContext;
};
